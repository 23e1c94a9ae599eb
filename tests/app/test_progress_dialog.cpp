// test_progress_dialog.cpp - long archiver calls through the window's entry: the
// real window, the real operations and the real library on 64 MiB (8 MiB under
// ThreadSanitizer) of poorly compressible members in a temporary folder, under
// the offscreen platform. A folder dropped on the window is compressed while a
// timer on the window thread watches: the progress dialog appears after the
// delay and advances, the window repaints, and presses, drops and a close
// request made meanwhile go nowhere. キャンセル stops the call, leaves no file
// behind and the operation asks nothing more. A short call shows no dialog; a
// call that cannot be made still fails.
#include <gtest/gtest.h>
#include <sched.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "app/core/clsLZH_runner.h"
#include "app/face_button.h"
#include "app/qt_progress_archiver.h"
#include "app/qt_window_manager.h"
#include "drop_events.h"
#include "platform/dlopen_archiver.h"
#include "platform/failure.h"
#include "platform/posix_file_system.h"
#include "temp_tree.h"
#include "tests/support/message_box_user.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kMembers = 16;
// Under ThreadSanitizer the engine runs some thirty times slower: an eighth of
// the data still keeps a long call going, within the waits below, and a short
// call needs a longer delay to stay below it.
#ifdef __SANITIZE_THREAD__
constexpr std::size_t kMemberBytes = 512 << 10;
constexpr std::chrono::milliseconds kShortCallDelay{5000};
#else
constexpr std::size_t kMemberBytes = 4 << 20;
constexpr std::chrono::milliseconds kShortCallDelay = app::QtProgressArchiver::kDialogDelay;
#endif

// Where the test programs are built, beside the library's fixed place.
class BuildFolder final : public platform::Environment {
  public:
    std::string programFolder() override { return TOLVEK_PROGRAM_FOLDER; }
};

// The person at the screen: keeps the archive where it is, wants no
// self-extracting executable, reads every report. Every box is recorded.
class AnsweringUser final : public MessageBoxUser {
  public:
    platform::MessageAnswer messageBox(const std::string& body, platform::MessageStyle,
                                       const std::optional<std::string>& title) override {
        asked.push_back(title ? *title : body);
        if (body.find("置きますか") != std::string::npos) return platform::MessageAnswer::Yes;
        if (body.find("自動解凍EXEにしますか") != std::string::npos)
            return platform::MessageAnswer::No;
        return platform::MessageAnswer::Ok;
    }

    std::vector<std::string> asked;  // each box's title, or its body when it has none
};

// The real runner, counted, so that the test knows when an operation runs and ends.
class CountingRunner final : public app::OperationRunner {
  public:
    explicit CountingRunner(platform::Services& services) : real_(services) {}
    void run(const app::OperationRequest& request) override {
        ++started;
        deepest = std::max(deepest, started - finished);
        real_.run(request);
        ++finished;
    }
    int started = 0;
    int finished = 0;
    int deepest = 0;  // operations under way at once, at most

  private:
    app::ClsLzhRunner real_;
};

// xorshift64 bytes with the top bit of each byte cleared: 7 bits of entropy a
// byte, so the engine has to code every byte (no matches to speak of) and the
// result still shrinks by an eighth, too much for the engine to store it at once.
void writePoorlyCompressible(const std::string& folder) {
    std::uint64_t x = 88172645463325252ULL;
    std::vector<std::uint64_t> words(kMemberBytes / sizeof(std::uint64_t));
    for (int m = 0; m < kMembers; ++m) {
        for (std::uint64_t& w : words) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            w = x & 0x7F7F7F7F7F7F7F7FULL;
        }
        std::ofstream(folder + "/part" + std::to_string(m) + ".bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(words.data()), kMemberBytes);
    }
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QTest::qWait(10);
    }
    return true;
}

// Counts paint events of a widget while asked to.
class PaintCounter final : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (counting && event->type() == QEvent::Paint) ++paints;
        return false;
    }
    bool counting = false;
    int paints = 0;
};

// What the user tries while a call runs, and what came of it.
struct Attempt {
    bool dropTaken = true;
    bool closed = true;
};

class ProgressDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(TOLVEK_UNLHA_LIBRARY)) GTEST_SKIP() << "the archiver library is not built";
        big = tree.folder("big");
        writePoorlyCompressible(big);
        form = std::make_unique<app::Form1>(runner, fileSystem, user, windowManager);
        archiver.setOwner(form.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        KUV = form->findChild<app::FaceButton*>("KUV");
        ForB = form->findChild<app::FaceButton*>("ForB");
        ASSERT_TRUE(KUV && ForB);
        QObject::connect(KUV, &QPushButton::clicked, [this] { ++kuvClicks; });
    }

    QProgressDialog* dialog() const { return form->findChild<QProgressDialog*>("progress"); }

    // The user drops the folder again, presses KUV and tries to close the window.
    Attempt tryEverything() {
        Attempt a;
        std::unique_ptr<QMimeData> again(fileDrop({big}));
        a.dropTaken = dropAt(form.get(), QPoint(20, 230), *again);
        QTest::mouseClick(KUV, Qt::LeftButton);
        a.closed = form->close();
        return a;
    }

    // Drops the folder at position and runs the event loop, with tick called
    // every 10 ms, until the operation has ended.
    void dropAndWatch(QPoint position, const std::function<void()>& tick) {
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, tick);
        watch.start();
        std::unique_ptr<QMimeData> drop(fileDrop({big}));
        ASSERT_TRUE(dropAt(form.get(), position, *drop));
        ASSERT_TRUE(waitUntil([&] { return runner.finished == 1; }, 60s))
            << "the operation did not end";
        watch.stop();
    }

    TempTree tree;
    std::string big;
    platform::PosixFileSystem fileSystem;
    BuildFolder environment;
    platform::DlopenArchiver library{TOLVEK_UNLHA_LIBRARY};
    app::QtProgressArchiver archiver{library, 100ms};
    AnsweringUser user;
    platform::Services services{user, fileSystem, environment, archiver};
    CountingRunner runner{services};
    app::QtWindowManager windowManager;
    std::unique_ptr<app::Form1> form;
    app::FaceButton* KUV = nullptr;
    app::FaceButton* ForB = nullptr;
    int kuvClicks = 0;
};

// Keeps the calling thread, and the threads it starts, on one core while it
// lives: the library compresses on the cores it may use, and on a many-core
// machine 64 MiB would otherwise pass too quickly for the dialog to advance.
class OnOneCore {
  public:
    OnOneCore() {
        CPU_ZERO(&saved_);
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
                break;
            }
        pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OnOneCore() {
        if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;

  private:
    cpu_set_t saved_;
    bool pinned_ = false;
};

TEST_F(ProgressDialogTest, ALongCompressionShowsTheDialogAdvancingWhileTheWindowRepaints) {
    OnOneCore oneCore;
    PaintCounter paints(form.get());
    std::vector<int> values;
    QString label;
    std::vector<Attempt> attempts;
    bool modal = false, owned = false;
    dropAndWatch(QPoint(20, 230), [&] {
        if (runner.started != 1 || runner.finished != 0) return;
        QProgressDialog* box = dialog();
        if (box == nullptr || !box->isVisible()) {
            if (attempts.empty()) attempts.push_back(tryEverything());  // before the dialog
            return;
        }
        modal = box->isModal();
        owned = box->parentWidget() == form.get();
        paints.counting = true;
        form->update();  // something for the window to repaint while it waits
        if (values.empty() || values.back() != box->value()) values.push_back(box->value());
        label = box->labelText();
        if (attempts.size() == 1) attempts.push_back(tryEverything());  // over the dialog
    });
    paints.counting = false;

    // The same boxes in the same order as with a direct call.
    ASSERT_EQ(user.asked.size(), 3u);
    EXPECT_NE(user.asked[0].find("に圧縮ファイルを置きますか？"), std::string::npos)
        << user.asked[0];
    EXPECT_EQ(user.asked[1], "自動解凍EXEにしますか？");
    EXPECT_EQ(user.asked[2], "　　LZH 圧縮ファイル作成完了");
    EXPECT_TRUE(fs::exists(big + "/big.LZH"));
    EXPECT_EQ(dialog(), nullptr);  // gone with the call

    ASSERT_GE(values.size(), 3u) << "the dialog did not advance";
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(owned);
    EXPECT_TRUE(label.startsWith(QStringLiteral("圧縮しています…\n"))) << label.toStdString();
    EXPECT_TRUE(label.contains(QStringLiteral(".bin"))) << label.toStdString();
    const QString total =
        QStringLiteral(" MiB / %1 MiB").arg(kMembers * kMemberBytes / 1048576.0, 0, 'f', 1);
    EXPECT_TRUE(label.contains(total)) << label.toStdString();
    EXPECT_GE(paints.paints, 3) << "the window did not repaint while waiting";

    ASSERT_EQ(attempts.size(), 2u);
    for (const Attempt& a : attempts) {
        EXPECT_FALSE(a.dropTaken);
        EXPECT_FALSE(a.closed);
    }
    EXPECT_EQ(kuvClicks, 0);
    EXPECT_EQ(runner.started, 1);
    EXPECT_TRUE(form->isVisible());

    // Afterwards the window takes presses again.
    const QString caption = ForB->text();
    QTest::mouseClick(ForB, Qt::LeftButton);
    EXPECT_NE(ForB->text(), caption);
}

// A second drop taken just before the first one's operation began has its turn
// while that operation waits for the archiver; it runs after it, not inside it.
TEST_F(ProgressDialogTest, ADropTakenBeforeTheCallRunsAfterTheOperation) {
    std::unique_ptr<QMimeData> first(fileDrop({big}));
    std::unique_ptr<QMimeData> second(fileDrop({big}));
    const QPoint soku(62, 154);
    ASSERT_TRUE(dropAt(form.get(), soku, *first));
    ASSERT_TRUE(dropAt(form.get(), soku, *second));
    ASSERT_TRUE(waitUntil([&] { return runner.finished == 2; }, 60s))
        << runner.finished << " operations ended";
    EXPECT_EQ(runner.deepest, 1);
    EXPECT_TRUE(user.asked.empty());
    EXPECT_TRUE(fs::exists(big + "/big.run")) << testing::PrintToString(namesIn(big));
}

// Dropped on the window the operation asks where to put the archive first; on
// the instant target it asks nothing. Either way nothing follows the cancel.
// キャンセル, Escape and the dialog's close button all stop the call.
enum class Stop { Button, Escape, Close };

struct CancelRow {
    const char* name;
    QPoint position;
    std::vector<std::string> asked;
    Stop how = Stop::Button;
    bool earlierArchive = false;  // big/big.LZH is there before, from an earlier run
};

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void PrintTo(const CancelRow& row, std::ostream* os) { *os << row.name; }

class CancelTest : public ProgressDialogTest, public testing::WithParamInterface<CancelRow> {};

TEST_P(CancelTest, CancelStopsTheCallLeavesNoFileAndAsksNothingMore) {
    OnOneCore oneCore;  // else the call may end before the dialog has advanced
    const std::string earlier = big + "/big.LZH";
    if (GetParam().earlierArchive) {
        const std::string note = tree.file("note.txt");
        char report[1024] = {};
        ASSERT_EQ(library.Unlha("a \"" + earlier + "\" \"" + note + "\"", report, sizeof report), 0)
            << report;
    }
    const std::string earlierBytes = contentOf(earlier);
    const std::set<std::string> before = namesIn(big);
    const std::set<std::string> beside = namesIn(tree.root());
    QString stopping;
    bool buttonEnabledAfter = true;
    bool shownAfter = false;
    bool pressed = false;
    dropAndWatch(GetParam().position, [&] {
        QProgressDialog* box = dialog();
        if (box == nullptr || !box->isVisible()) return;
        if (!pressed && box->value() > 0) {
            auto* cancel = box->findChild<QPushButton*>("cancel");
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
            switch (GetParam().how) {
                case Stop::Button:
                    cancel->click();
                    break;
                case Stop::Escape:
                    QTest::keyClick(box, Qt::Key_Escape);
                    break;
                case Stop::Close:
                    box->close();
                    break;
            }
            pressed = true;
            buttonEnabledAfter = cancel->isEnabled();
            shownAfter = box->isVisible();  // it says that it is stopping
        }
        if (pressed) stopping = box->labelText();  // until the call has returned
    });

    ASSERT_TRUE(pressed) << "the dialog never showed progress";
    EXPECT_TRUE(stopping.startsWith(QStringLiteral("中止しています…"))) << stopping.toStdString();
    EXPECT_FALSE(buttonEnabledAfter);
    EXPECT_TRUE(shownAfter);
    EXPECT_EQ(dialog(), nullptr);

    EXPECT_EQ(user.asked.size(), GetParam().asked.size());
    for (std::size_t i = 0; i < std::min(user.asked.size(), GetParam().asked.size()); ++i)
        EXPECT_NE(user.asked[i].find(GetParam().asked[i]), std::string::npos) << user.asked[i];
    EXPECT_EQ(namesIn(big), before);  // no archive, no temporary file, no executable
    EXPECT_EQ(namesIn(tree.root()), beside);
    EXPECT_EQ(contentOf(earlier), earlierBytes);  // an earlier archive stays as it was
}

INSTANTIATE_TEST_SUITE_P(
    WhereDropped, CancelTest,
    testing::Values(CancelRow{"window", QPoint(20, 230), {"に圧縮ファイルを置きますか？"}},
                    CancelRow{"soku", QPoint(62, 154), {}},
                    CancelRow{"sokuEscape", QPoint(62, 154), {}, Stop::Escape},
                    CancelRow{"sokuClose", QPoint(62, 154), {}, Stop::Close},
                    CancelRow{"windowOverAnEarlierArchive",
                              QPoint(20, 230),
                              {"に圧縮ファイルを置きますか？"},
                              Stop::Button,
                              true}),
    [](const testing::TestParamInfo<CancelRow>& row) { return std::string(row.param.name); });

// Counts every progress dialog that is shown, anywhere.
class ShownDialogs final : public QObject {
  public:
    ShownDialogs() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShownDialogs() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched)) ++shown;
        return false;
    }
    int shown = 0;
};

TEST(QtProgressArchiver, AShortCallShowsNoDialog) {
    if (!fs::exists(TOLVEK_UNLHA_LIBRARY)) GTEST_SKIP() << "the archiver library is not built";
    TempTree tree;
    const std::string file = tree.file("small.txt", std::string(64 * 1024, 'x'));
    platform::DlopenArchiver library(TOLVEK_UNLHA_LIBRARY);
    app::QtProgressArchiver archiver(library, kShortCallDelay);
    QWidget owner;
    owner.show();
    archiver.setOwner(&owner);
    ShownDialogs dialogs;
    char buffer[1024] = {};
    EXPECT_EQ(archiver.Unlha("a \"" + tree.path("small.LZH") + "\" \"" + file + "\"", buffer,
                             sizeof buffer),
              0)
        << buffer;
    EXPECT_EQ(dialogs.shown, 0);
    EXPECT_TRUE(fs::exists(tree.path("small.LZH")));
    EXPECT_EQ(owner.findChild<QProgressDialog*>(), nullptr);
}

TEST(QtProgressArchiver, ACallThatCannotBeMadeStillFailsAndLeavesTheBuffer) {
    platform::DlopenArchiver missing("/nonexistent/libunlha32.so");
    app::QtProgressArchiver archiver(missing, 0ms);
    char buffer[8] = "kept";
    try {
        archiver.Unlha("l \"/x.LZH\"", buffer, sizeof buffer);
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.number(), platform::Failure::kLibraryNotLoaded);
    }
    EXPECT_STREQ(buffer, "kept");
}

}  // namespace
