// test_extract_any_name.cpp - LZH_Extract, for an archive known by its content:
// whatever its name, the same question, the same folder named after it and
// the same report as LZH_Files gives a dropped "x.LZH". The real operation on a
// real temporary folder with the real library; the person answers Yes and OK.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "archive/clsLZH.h"
#include "platform/dlopen_archiver.h"
#include "platform/posix_file_system.h"
#include "tests/support/message_box_user.h"

namespace {

namespace fs = std::filesystem;

class ProgramFolder final : public platform::Environment {
  public:
    // <build>/lib/tolvek-lzh/libunlha32.so is found from <build>/bin.
    std::string programFolder() override {
        return fs::path(TOLVEK_UNLHA_LIBRARY).parent_path().parent_path().parent_path() / "bin";
    }
};

// Keeps the archive's place; records each question's first line and each
// report's title.
class PlaceKeeper final : public MessageBoxUser {
  public:
    platform::MessageAnswer messageBox(const std::string& body, platform::MessageStyle style,
                                       const std::optional<std::string>& title) override {
        if (!platform::hasYesNo(style)) {
            shown.push_back(platform::shownTitle(title));
            return platform::MessageAnswer::Ok;
        }
        shown.push_back(body.substr(0, body.find("\r\n")));
        return platform::MessageAnswer::Yes;
    }
    std::vector<std::string> shown;
};

class ExtractAnyName : public testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(TOLVEK_UNLHA_LIBRARY)) GTEST_SKIP() << "the archiver library is not built";
        fs::create_directories(root / "src");
        std::ofstream(root / "src" / "a.txt") << "alpha\n";
        char report[1024] = {};
        const std::string make = "a \"" + (root / "made.LZH").string() + "\" \"" +
                                 (root / "src" / "a.txt").string() + "\"";
        ASSERT_EQ(library.Unlha(make, report, sizeof report), 0) << report;
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs one operation on a copy of the archive named name in d/; returns the
    // boxes shown and the entries d/ holds afterwards beside the archive.
    std::pair<std::vector<std::string>, std::set<std::string>> run(const std::string& name,
                                                                   bool byContent) {
        fs::remove_all(root / "d");
        fs::create_directories(root / "d");
        fs::copy_file(root / "made.LZH", root / "d" / name);
        PlaceKeeper user;
        platform::PosixFileSystem fileSystem;
        ProgramFolder environment;
        platform::Services services{user, fileSystem, environment, library};
        archive::clsLZH operation(services);
        operation.dropStr((root / "d" / name).string());
        if (byContent) {
            operation.LZH_Extract();
        } else {
            operation.LZH_Files();
        }
        std::set<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator(root / "d"))
            left.insert(fs::relative(e.path(), root / "d").string());
        left.erase(name);
        return {user.shown, left};
    }

    fs::path root = fs::temp_directory_path() / ("tolvek-any-name-" + std::to_string(::getpid()));
    platform::DlopenArchiver library{TOLVEK_UNLHA_LIBRARY};
};

TEST_F(ExtractAnyName, EverySpellingIsExtractedAsADroppedLzhIs) {
    const auto dropped = run("x.LZH", false);
    ASSERT_EQ(dropped.first,
              (std::vector<std::string>{"LZHファイルと同一場所に解凍しますか？", "　　解凍完了"}));
    EXPECT_EQ(dropped.second, (std::set<std::string>{"x", "x/a.txt"}));

    const struct {
        const char* name;
        std::set<std::string> left;
    } rows[] = {
        {"x.LZH", {"x", "x/a.txt"}},
        {"x.lzh", {"x", "x/a.txt"}},
        {"x.lha", {"x", "x/a.txt"}},
        {"x.LHA", {"x", "x/a.txt"}},
        {"x.data.lzh", {"x", "x/a.txt"}},  // the part before the first dot
        // No dot: the archive's own name is taken, so its folder gets ".d".
        {"download", {"download.d", "download.d/a.txt"}},
    };
    for (const auto& row : rows) {
        const auto opened = run(row.name, true);
        EXPECT_EQ(opened.first, dropped.first) << row.name;
        EXPECT_EQ(opened.second, row.left) << row.name;
    }
}

}  // namespace
