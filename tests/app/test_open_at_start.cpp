// test_open_at_start.cpp - files the program is started with are handled as a
// drop of the same list on the window, once the window is shown: the arguments
// become a drop's paths, and an archive named at start is extracted with the
// very boxes and result a drop of it gives, by the real window, operations and
// library under the offscreen platform, with a scripted person at the boxes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "app/core/clsLZH_runner.h"
#include "app/qt_progress_archiver.h"
#include "app/qt_window_manager.h"
#include "app/start_files.h"
#include "drop_events.h"
#include "platform/dlopen_archiver.h"
#include "platform/posix_file_system.h"
#include "recording_runner.h"
#include "recording_user.h"
#include "temp_tree.h"
#include "tests/support/message_box_user.h"

namespace {

namespace fs = std::filesystem;
using app::Operation;
using app::OperationRequest;

class BuildFolder final : public platform::Environment {
  public:
    std::string programFolder() override { return TOLVEK_PROGRAM_FOLDER; }
};

// Keeps the archive's place for the extraction and reads the report: each box
// is answered from the script in turn, and recorded.
class ScriptedPerson final : public MessageBoxUser {
  public:
    explicit ScriptedPerson(std::vector<platform::MessageAnswer> answers)
        : answers_(std::move(answers)) {}

    platform::MessageAnswer messageBox(const std::string& body, platform::MessageStyle style,
                                       const std::optional<std::string>& title) override {
        shown.push_back({body, style, platform::shownTitle(title)});
        if (next_ == answers_.size()) {
            ADD_FAILURE() << "a box the script did not expect: " << body;
            return platform::MessageAnswer::Ok;
        }
        return answers_[next_++];
    }

    bool allUsed() const { return next_ == answers_.size(); }
    std::vector<ShownMessage> shown;

  private:
    std::vector<platform::MessageAnswer> answers_;
    std::size_t next_ = 0;
};

bool waitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QTest::qWait(10);
    }
    return true;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every path under folder, relative to it, sorted.
std::vector<std::string> treeUnder(const fs::path& folder) {
    std::vector<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        paths.push_back(fs::relative(e.path(), folder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(StartFiles, ArgumentsBecomeTheAbsolutePathsADropCarries) {
    TempTree tree;
    const std::string d = tree.folder("d");
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(d)));
    const struct {
        QStringList arguments;  // after the program's name
        std::vector<std::string> paths;
    } rows[] = {
        {{}, {}},
        {{QStringLiteral("x.LZH")}, {d + "/x.LZH"}},
        {{QStringLiteral("/a/b c.txt"), QStringLiteral("sub/a.txt")},
         {"/a/b c.txt", d + "/sub/a.txt"}},
        {{QStringLiteral("pics/")}, {d + "/pics"}},  // a shell's completion: the folder itself
        {{QStringLiteral("/")}, {"/"}},
        {{QStringLiteral("../d/./x.LZH")}, {d + "/x.LZH"}},
        {{QStringLiteral("file:///a/b%20c.txt")}, {"/a/b c.txt"}},
        {{QString()}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(u'|').toStdString());
        EXPECT_EQ(app::startFiles(QStringList{QStringLiteral("tolvek-lzh")} + row.arguments),
                  row.paths);
    }
    QDir::setCurrent(cwd);
}

// The same list dropped and named at start asks the same of an operation, and
// neither runs before the event loop has its turn (the window is shown first).
TEST(OpenAtStart, RunsWhatADropOfTheSameListRuns) {
    TempTree tree;
    const std::string a = tree.file("d/a.txt"), b = tree.file("d/b c.txt");
    const std::string archive = tree.file("d/x.LZH"), pics = tree.folder("d/pics");
    const std::vector<std::vector<std::string>> lists = {
        {archive}, {a, b}, {pics}, {a, pics}, {tree.path("d/missing.txt")}};

    platform::PosixFileSystem fileSystem;
    RecordingUser user;
    RecordingRunner runner;
    app::QtWindowManager windowManager;
    app::Form1 form(runner, fileSystem, user, windowManager);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const auto& list : lists) {
        SCOPED_TRACE(list.front());
        runner.requests.clear();
        std::unique_ptr<QMimeData> drop(fileDrop(list));
        ASSERT_TRUE(dropAt(&form, QPoint(5, 240), *drop));
        QCoreApplication::processEvents();
        const std::vector<OperationRequest> dropped = runner.requests;
        ASSERT_EQ(dropped.size(), 1u);

        runner.requests.clear();
        form.openAsDropped(list);
        EXPECT_TRUE(runner.requests.empty()) << "ran before the event loop";
        QCoreApplication::processEvents();
        EXPECT_EQ(runner.requests, dropped);
    }
    form.openAsDropped({});
    QCoreApplication::processEvents();
    EXPECT_EQ(runner.requests.size(), 1u);
}

class OpenArchiveAtStart : public testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(TOLVEK_UNLHA_LIBRARY)) GTEST_SKIP() << "the archiver library is not built";
        tree.file("src/a.txt", "alpha\n");
        tree.file("src/sub/b c.txt", std::string(5000, 'b'));
        tree.folder("arc");
        char report[1024] = {};
        ASSERT_EQ(library.Unlha("a -x1 -r2 \"" + tree.path("arc/data.LZH") + "\" \"" +
                                    tree.path("src/") + "\"",
                                report, sizeof report),
                  0)
            << report;
        archive = tree.path("arc/data.LZH");
    }

    // Runs the real operation that opening or dropping the archive starts; returns
    // the boxes the person saw and what the destination holds afterwards.
    std::pair<std::vector<ShownMessage>, std::vector<std::string>> extract(
        const std::function<void(app::Form1&)>& open) {
        ScriptedPerson person({platform::MessageAnswer::Yes, platform::MessageAnswer::Ok});
        app::QtProgressArchiver archiver(library);  // as the program calls it
        platform::Services services{person, fileSystem, environment, archiver};
        app::ClsLzhRunner runner(services);
        app::QtWindowManager windowManager;
        app::Form1 form(runner, fileSystem, person, windowManager);
        archiver.setOwner(&form);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        open(form);
        EXPECT_TRUE(waitUntil([&] { return person.allUsed(); })) << "the boxes did not come";
        QCoreApplication::processEvents();
        const fs::path destination = tree.path("arc/data");
        std::vector<std::string> extracted;
        if (fs::is_directory(destination)) {
            extracted = treeUnder(destination);
            EXPECT_EQ(contents(destination / "a.txt"), "alpha\n");
            EXPECT_EQ(contents(destination / "sub/b c.txt"), std::string(5000, 'b'));
            fs::remove_all(destination);
        }
        return {person.shown, extracted};
    }

    TempTree tree;
    std::string archive;
    platform::PosixFileSystem fileSystem;
    BuildFolder environment;
    platform::DlopenArchiver library{TOLVEK_UNLHA_LIBRARY};
};

TEST_F(OpenArchiveAtStart, ExtractsItAsADropWould) {
    const QStringList arguments{QStringLiteral("tolvek-lzh"), QString::fromStdString(archive)};
    const auto opened =
        extract([&](app::Form1& form) { form.openAsDropped(app::startFiles(arguments)); });
    const auto dropped = extract([&](app::Form1& form) {
        std::unique_ptr<QMimeData> drop(fileDrop({archive}));
        ASSERT_TRUE(dropAt(&form, QPoint(5, 240), *drop));
    });

    EXPECT_EQ(opened.second, (std::vector<std::string>{"a.txt", "sub", "sub/b c.txt"}));
    ASSERT_EQ(opened.first.size(), 2u);
    EXPECT_EQ(opened.first[0].body,
              "LZHファイルと同一場所に解凍しますか？\r\n別ディレクトリーに解凍は ⇒「いいえ」");
    EXPECT_EQ(opened.first[1].title, "　　解凍完了");
    EXPECT_EQ(opened, dropped);
}

// A file manager hands over "x.lzh" or "x.lha" as readily as "x.LZH": named at
// start, each is extracted exactly as a drop of "x.LZH" is, boxes and all.
TEST_F(OpenArchiveAtStart, AnyNameNamedAtStartIsExtractedAsADroppedLzh) {
    const auto dropped = extract([&](app::Form1& form) {
        std::unique_ptr<QMimeData> drop(fileDrop({archive}));
        ASSERT_TRUE(dropAt(&form, QPoint(5, 240), *drop));
    });
    ASSERT_EQ(dropped.first.size(), 2u);
    for (const char* name : {"data.lzh", "data.lha"}) {
        SCOPED_TRACE(name);
        const std::string renamed = tree.path(std::string("arc/") + name);
        fs::rename(archive, renamed);
        const QStringList arguments{QStringLiteral("tolvek-lzh"), QString::fromStdString(renamed)};
        const auto opened =
            extract([&](app::Form1& form) { form.openAtStart(app::startFiles(arguments)); });
        fs::rename(renamed, archive);
        EXPECT_EQ(opened.second, dropped.second);
        ASSERT_EQ(opened.first.size(), 2u);
        EXPECT_EQ(opened.first[0], dropped.first[0]);
        // The report is the one for the drop, but names the archive as it is named.
        ShownMessage report = dropped.first[1];
        for (std::size_t at; (at = report.body.find("data.LZH")) != std::string::npos;)
            report.body.replace(at, 8, name);
        EXPECT_EQ(opened.first[1], report);
    }
}

}  // namespace
