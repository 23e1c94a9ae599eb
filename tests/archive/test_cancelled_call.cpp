// test_cancelled_call.cpp - an archiver call the user stopped ends the operation
// there: no question, no completion message, no further call and no deletion of
// the intermediate archive follow. The real operations on a real temporary
// folder with the real library; the one stand-in is the press of キャンセル,
// injected at a chosen call instead of made in a window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "archive/clsLZH.h"
#include "platform/dlopen_archiver.h"
#include "platform/posix_file_system.h"
#include "tests/support/message_box_user.h"

namespace {

namespace fs = std::filesystem;

class BuildFolder final : public platform::Environment {
  public:
    // <build>/lib/tolvek-lzh/libunlha32.so is found from <build>/bin.
    std::string programFolder() override {
        return fs::path(TOLVEK_UNLHA_LIBRARY).parent_path().parent_path().parent_path() / "bin";
    }
};

// The person: keeps the place, wants the executable; every box is recorded.
class AnsweringUser final : public MessageBoxUser {
  public:
    platform::MessageAnswer messageBox(const std::string& body, platform::MessageStyle,
                                       const std::optional<std::string>& title) override {
        asked.push_back(title ? *title : body);
        if (body.find("ますか") != std::string::npos) return platform::MessageAnswer::Yes;
        return platform::MessageAnswer::Ok;
    }

    std::vector<std::string> asked;
};

// The real library, with キャンセル pressed during call number stopAt (from 1):
// that call stops before writing, as the library's own cancel leaves it.
class StoppedAt final : public platform::ArchiverEntry {
  public:
    StoppedAt(platform::ArchiverEntry& real, int stopAt) : real_(real), stopAt_(stopAt) {}
    int Unlha(const std::string& cmdLine, char* output, unsigned long size) override {
        commands.push_back(cmdLine);
        if (static_cast<int>(commands.size()) == stopAt_) throw platform::ArchiverCancelled{};
        return real_.Unlha(cmdLine, output, size);
    }
    std::vector<std::string> commands;

  private:
    platform::ArchiverEntry& real_;
    int stopAt_;
};

struct Row {
    const char* name;
    const char* drop;  // under the temporary folder: d goes to LZH_Folder, the rest to LZH_Files
    bool sokuExe;
    int stopAt;
    std::vector<std::string> asked;  // what the operation asked, in order (a part of each)
    std::set<std::string> left;      // what d/ holds afterwards, beside a.txt
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class CancelledCall : public testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        if (!fs::exists(TOLVEK_UNLHA_LIBRARY)) GTEST_SKIP() << "the archiver library is not built";
        fs::create_directories(root / "d");
        std::ofstream(root / "d" / "a.txt") << "TolvekLZH\n";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root = fs::temp_directory_path() / ("tolvek-cancelled-" + std::to_string(::getpid()));
};

TEST_P(CancelledCall, EndsTheOperationThere) {
    const Row& row = GetParam();
    platform::DlopenArchiver library(TOLVEK_UNLHA_LIBRARY);
    StoppedAt archiver(library, row.stopAt);
    AnsweringUser user;
    platform::PosixFileSystem fileSystem;
    BuildFolder environment;
    platform::Services services{user, fileSystem, environment, archiver};

    archive::clsLZH operation(services);
    operation.sokuExe(row.sokuExe);
    if (std::string(row.drop).ends_with(".LZH")) {
        char report[1024] = {};
        const std::string made =
            "a \"" + (root / row.drop).string() + "\" \"" + (root / "d/a.txt").string() + "\"";
        ASSERT_EQ(library.Unlha(made, report, sizeof report), 0) << report;
    }
    operation.dropStr((root / row.drop).string());
    if (std::string(row.drop) == "d") {
        operation.LZH_Folder();
    } else {
        operation.LZH_Files();
    }

    EXPECT_EQ(static_cast<int>(archiver.commands.size()),
              row.stopAt);  // no call after the stopped one
    ASSERT_EQ(user.asked.size(), row.asked.size()) << (user.asked.empty() ? "" : user.asked.back());
    for (std::size_t i = 0; i < row.asked.size(); ++i)
        EXPECT_NE(user.asked[i].find(row.asked[i]), std::string::npos) << user.asked[i];
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(root / "d"))
        left.insert(entry.path().filename());
    left.erase("a.txt");
    EXPECT_EQ(left, row.left);
}

// Stopped at the conversion, the archive the first call made stays: it is
// deleted only after a finished executable. A stopped extraction keeps the
// folder made for it (and what was extracted before the stop).
INSTANTIATE_TEST_SUITE_P(
    Rows, CancelledCall,
    testing::Values(
        Row{"FolderArchive", "d", false, 1, {"置きますか"}, {}},
        Row{"FolderConversion", "d", false, 2, {"置きますか", "自動解凍EXEにしますか"}, {"d.LZH"}},
        Row{"SokuFolderArchive", "d", true, 1, {}, {}},
        Row{"SokuFolderConversion", "d", true, 2, {}, {"d.LZH"}},
        Row{"FileArchive", "d/a.txt", false, 1, {"保存場所の指定"}, {}},
        Row{"FileConversion",
            "d/a.txt",
            false,
            2,
            {"保存場所の指定", "自動解凍EXEにしますか"},
            {"a.LZH"}},
        Row{"SokuFileConversion", "d/a.txt", true, 2, {}, {"a.LZH"}},
        Row{"Extraction", "d/a.LZH", false, 1, {"同一場所に解凍しますか"}, {"a.LZH", "a"}},
        Row{"SokuExtraction", "d/a.LZH", true, 1, {}, {"a.LZH", "a"}}),
    [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

}  // namespace
