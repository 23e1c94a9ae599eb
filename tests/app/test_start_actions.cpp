// test_start_actions.cpp - the start switches, and the right-click menu's
// actions they run: 「ここに解凍」 with the real library on real files (what
// lands where, and which box says why when it did not work), and the two drops
// the other actions stand for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/extract_here.h"
#include "app/core/start_action.h"
#include "app/core/start_switches.h"
#include "platform/dlopen_archiver.h"
#include "platform/posix_file_system.h"
#include "recording_runner.h"
#include "recording_user.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;
using app::StartAction;
using app::StartRequest;

// Feeds command lines to readStartSwitches, extracts real archives in a temporary tree through
// extractHere, and hands actions to runStartAction with a runner that records or throws. The
// ExtractHere fixture keeps the tree, the user, the file system and the archiver together, and its
// archive() makes input with the same library that extraction then calls. Tests swap a single
// service, the environment or the archiver, to reach one failure path. What the person would have
// seen is read back from user.messages.
struct SwitchCase {
    const char* name;
    // The words after the program's own name; no row includes that name.
    std::vector<std::string> arguments;
    StartAction action;
    // For a Refused row this holds the offending switch instead of files.
    std::vector<std::string> files;
};

// The first word decides how the rest is read. With --extract-here, --, -x.lzh, --help the action
// is ExtractHere, the double dash is dropped and the last two words are files. After a plain file,
// even --compress counts as a file. Help discards what follows it, so "ignored" does not appear in
// the expected files.
const SwitchCase kSwitchCases[] = {
    {"Nothing", {}, StartAction::Window, {}},
    {"FilesOpenTheWindow", {"a.txt", "b.LZH"}, StartAction::Window, {"a.txt", "b.LZH"}},
    {"ASwitchAfterAFileIsAFile",
     {"a.txt", "--compress"},
     StartAction::Window,
     {"a.txt", "--compress"}},
    {"DashAloneIsAFile", {"-"}, StartAction::Window, {"-"}},
    {"DoubleDashThenFiles", {"--", "--help", "-x"}, StartAction::Window, {"--help", "-x"}},
    {"Compress", {"--compress", "/d/a", "/d/b"}, StartAction::Compress, {"/d/a", "/d/b"}},
    {"SelfExtracting", {"--self-extracting", "/d"}, StartAction::SelfExtracting, {"/d"}},
    {"ExtractHere", {"--extract-here", "/d/x.lzh"}, StartAction::ExtractHere, {"/d/x.lzh"}},
    {"FilesAfterAnActionMayLookLikeSwitches",
     {"--extract-here", "--", "-x.lzh", "--help"},
     StartAction::ExtractHere,
     {"-x.lzh", "--help"}},
    {"ActionWithoutFiles", {"--compress"}, StartAction::Refused, {"--compress"}},
    {"ActionWithOnlyDoubleDash",
     {"--extract-here", "--"},
     StartAction::Refused,
     {"--extract-here"}},
    {"UnknownSwitch", {"--extract", "x.lzh"}, StartAction::Refused, {"--extract"}},
    {"Help", {"--help"}, StartAction::Help, {}},
    {"ShortHelp", {"-h", "ignored"}, StartAction::Help, {}},
    {"Version", {"--version"}, StartAction::Version, {}},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of SwitchCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class StartSwitches : public testing::TestWithParam<SwitchCase> {};

TEST_P(StartSwitches, ReadAsTheActionAndItsFiles) {
    const SwitchCase& c = GetParam();
    const StartRequest request = app::readStartSwitches(c.arguments);
    EXPECT_EQ(request.action, c.action);
    EXPECT_EQ(request.files, c.files);
}

INSTANTIATE_TEST_SUITE_P(Words, StartSwitches, testing::ValuesIn(kSwitchCases),
                         [](const testing::TestParamInfo<SwitchCase>& param) {
                             // gtest accepts only letters, digits and underscores here and needs
                             // each name to be unique, which is why the rows are named without
                             // spaces or dashes.
                             return std::string(param.param.name);
                         });

TEST(StartHelp, NamesEverySwitchInBothLanguages) {
    for (bool japanese : {false, true}) {
        const std::string help = app::startHelpText(japanese);
        // This list is kept by hand: a new switch is checked only once it is added here.
        for (const char* word :
             {"--compress", "--self-extracting", "--extract-here", "--help", "--version"}) {
            EXPECT_NE(help.find(word), std::string::npos) << word << " japanese=" << japanese;
        }
    }
}

class BuildFolder final : public platform::Environment {
  public:
    // The default folder leads to the built library; a test passes another folder to make the
    // lookup fail.
    explicit BuildFolder(std::string folder = TOLVEK_PROGRAM_FOLDER) : folder_(std::move(folder)) {}
    std::string programFolder() override { return folder_; }

  private:
    std::string folder_;
};

// The user pressed キャンセル during the first call: every call after it is a
// failure of the test.
class CancelledFirstCall final : public platform::ArchiverEntry {
  public:
    int Unlha(const std::string& cmdLine, char*, unsigned long) override {
        // Recorded before the throw, so the cancelled call itself is counted.
        calls.push_back(cmdLine);
        throw platform::ArchiverCancelled{};
    }
    std::vector<std::string> calls;
};

// A file that is missing or cannot be opened gives an empty string, so a comparison with the
// expected text fails without an exception.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ExtractHere : public testing::Test {
  protected:
    // An archive of a.txt and sub/b.txt made by the library, at relative.
    std::string archive(const std::string& relative) {
        // The counter gives every archive its own source folder (src-0, src-1 and so on), so
        // several archives can be made in one test.
        const std::string source = tree.folder("src-" + std::to_string(archives_++));
        // tree.file takes a path relative to the tree, while source is a full path, hence only its
        // last part is used.
        tree.file(fs::path(source).filename().string() + "/a.txt", "alpha\n");
        tree.file(fs::path(source).filename().string() + "/sub/b.txt", "beta\n");
        const std::string path = tree.path(relative);
        char report[1024] = "";
        // The source folder is passed apart from the member names, so the archive holds a.txt and
        // sub/b.txt without the temporary path.
        const int result = library.Unlha("a -x1 -r1 \"" + path + "\" \"" + source + "/\" a.txt sub",
                                         report, sizeof report);
        // Thrown because gtest's ASSERT macros work only in functions returning void, and this one
        // returns the path.
        if (result != 0) throw std::runtime_error("the fixture archive failed: " + path + report);
        return path;
    }

    bool extract(const std::vector<std::string>& archives) {
        platform::Services services{user, fileSystem, environment, library};
        return app::extractHere(archives, services);
    }

    void expectExtracted(const std::string& folder) {
        EXPECT_EQ(contents(tree.path(folder + "/a.txt")), "alpha\n") << folder;
        EXPECT_EQ(contents(tree.path(folder + "/sub/b.txt")), "beta\n") << folder;
    }

    TempTree tree;
    RecordingUser user;
    platform::PosixFileSystem fileSystem;
    BuildFolder environment;
    platform::DlopenArchiver library{TOLVEK_UNLHA_LIBRARY};

  private:
    int archives_ = 0;
};

TEST_F(ExtractHere, IntoTheFolderNamedBeforeTheFirstDotWithNothingShown) {
    // Whatever the extension's case, and however many dots.
    const std::vector<std::string> archives = {archive("x.lzh"), archive("UPPER.LZH"),
                                               archive("my.data.lha")};
    EXPECT_TRUE(extract(archives));
    EXPECT_TRUE(user.messages.empty());
    expectExtracted("x");
    expectExtracted("UPPER");
    expectExtracted("my");
}

TEST_F(ExtractHere, AFolderThatExistsKeepsItsFilesAndTheReportSaysSo) {
    const std::string x = archive("x.lzh");
    // Put in place before extracting, with text unlike the archive's "alpha", so an overwrite
    // would show. sub/b.txt has no rival and must still arrive, although the call as a whole
    // returns false.
    tree.file("x/a.txt", "mine\n");
    EXPECT_FALSE(extract({x}));
    EXPECT_EQ(contents(tree.path("x/a.txt")), "mine\n");
    EXPECT_EQ(contents(tree.path("x/sub/b.txt")), "beta\n");
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, "ここに解凍");
    EXPECT_NE(user.messages[0].body.find("a.txt"), std::string::npos) << user.messages[0].body;
}

TEST_F(ExtractHere, WhatCannotBeExtractedIsReportedAndLeavesNoFolder) {
    const std::string junk = tree.file("junk.lzh", "not an archive at all\n");
    const std::string good = archive("good.lzh");
    const std::string blocked = archive("blocked.lzh");
    tree.file("blocked", "a plain file where the folder would go\n");
    // The next three fail by name alone: NODOT has no dot to cut at, .lzh has nothing before its
    // dot, and the last contains the double quote that encloses paths in the archiver's command.
    const std::string noDot = archive("NODOT");
    const std::string dotFirst = archive(".lzh");
    const std::string quoted = archive("say\"hi\".lzh");

    EXPECT_FALSE(extract({junk, good, blocked, noDot, dotFirst, quoted}));

    expectExtracted("good");  // one refused archive does not stop the others
    EXPECT_FALSE(fs::exists(tree.path("junk")));
    EXPECT_TRUE(fs::is_regular_file(tree.path("blocked")));
    EXPECT_FALSE(fs::exists(tree.path("say")));
    // Must be fatal: the loop below indexes named by message number and would run past its five
    // entries if there were more messages.
    ASSERT_EQ(user.messages.size(), 5u);
    // In the order the archives were passed, with good.lzh left out because it succeeds without a
    // message.
    const char* named[] = {"junk.lzh", "blocked", "NODOT", ".lzh", "say\"hi\".lzh"};
    for (std::size_t i = 0; i < user.messages.size(); ++i) {
        EXPECT_EQ(user.messages[i].title, "ここに解凍");
        EXPECT_NE(user.messages[i].body.find(named[i]), std::string::npos)
            << named[i] << " in: " << user.messages[i].body;
    }
}

TEST_F(ExtractHere, WithoutTheLibraryItSaysWhereToPutIt) {
    const std::string x = archive("x.lzh");
    // Only the reported program folder is wrong; the archiver passed in still works. The refusal
    // must therefore come from looking for the file beside that folder: for bin in the tree, the
    // place named is lib/tolvek-lzh in the same tree.
    BuildFolder elsewhere(tree.folder("bin"));
    platform::Services services{user, fileSystem, elsewhere, library};
    EXPECT_FALSE(app::extractHere({x}, services));
    EXPECT_FALSE(fs::exists(tree.path("x")));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].body,
              "libunlha32.soを" + tree.path("lib/tolvek-lzh") + " に置いてください。");
}

TEST_F(ExtractHere, ACancelledCallEndsTheWorkQuietly) {
    const std::string first = archive("first.lzh");
    const std::string second = archive("second.lzh");
    CancelledFirstCall cancelling;
    platform::Services services{user, fileSystem, environment, cancelling};
    EXPECT_FALSE(app::extractHere({first, second}, services));
    // One call for two archives shows that second.lzh was never tried, unlike a refused archive,
    // after which the work goes on.
    ASSERT_EQ(cancelling.calls.size(), 1u);
    // Both paths are quoted and the target ends in a slash. The comparison is exact, so a change
    // to the command's layout must be made here too.
    EXPECT_EQ(cancelling.calls[0], "e \"" + first + "\" \"" + tree.path("first/") + "\"");
    EXPECT_TRUE(user.messages.empty());
}

// Takes the place of the recording runner to show that an exception from the operation does not
// escape runStartAction.
class ThrowingRunner final : public app::OperationRunner {
  public:
    void run(const app::OperationRequest&) override { throw std::runtime_error("out of memory"); }
};

TEST(StartAction, CompressAndSelfExtractingAreDropsOnTheirTargets) {
    TempTree tree;
    const std::string file = tree.file("a.txt");
    const std::string folder = tree.folder("pics");
    RecordingUser user;
    platform::PosixFileSystem fileSystem;
    BuildFolder environment;
    platform::DlopenArchiver library{TOLVEK_UNLHA_LIBRARY};
    platform::Services services{user, fileSystem, environment, library};
    RecordingRunner runner;

    EXPECT_EQ(app::runStartAction(StartAction::Compress, {file}, services, runner), 0);
    EXPECT_EQ(app::runStartAction(StartAction::SelfExtracting, {folder}, services, runner), 0);
    // A file becomes LZH_Files and a folder LZH_Folder; the last field is true for the
    // self-extracting request. Comparing whole vectors also checks the order and that nothing else
    // ran.
    const std::vector<app::OperationRequest> expected = {
        {app::Operation::LZH_Files, file, false},
        {app::Operation::LZH_Folder, folder, true},
    };
    EXPECT_EQ(runner.requests, expected);
    EXPECT_TRUE(user.messages.empty());

    // A failure nothing else reports is said in a box, and the status tells.
    ThrowingRunner throwing;
    // Reuses the same user, whose list was just checked to be empty, so the one message counted
    // next belongs to this call.
    EXPECT_EQ(app::runStartAction(StartAction::Compress, {file}, services, throwing), 1);
    ASSERT_EQ(user.messages.size(), 1u);
    // The exception's own text follows the fixed sentence after a CR LF.
    EXPECT_EQ(user.messages[0].body, "処理を続けられませんでした。\r\nout of memory");
}

}  // namespace
