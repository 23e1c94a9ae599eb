// test_windows_dialog.cpp - the asking kind (-gw3) as a person meets it: the
// system's folder dialog, then the result in a message box, driven by
// xdotool on a display of the test's own.
#include <gtest/gtest.h>

#include "tests/windows/wine.h"
#include "tests/windows/x_server.h"

namespace windows_test {
namespace {

using archiver_test::fileEntry;
using archiver_test::Library;
using archiver_test::Q;
using archiver_test::snapshot;
using archiver_test::TempDir;
using archiver_test::Tree;
namespace fs = archiver_test::fs;

// own.exe of -gw3, alone in run/, with a folder chosen/ beside it to pick.
struct AskingExe {
    TempDir d, run;
    fs::path exe;
    Tree tree;

    AskingExe() {
        archiver_test::writeFile(d.path() / "src/own/a.txt", "a\n");
        archiver_test::writeFile(d.path() / "src/own/sub/表.txt", "hyou\n");
        tree = snapshot(d.path() / "src");
        const fs::path archive = d.path() / "own.LZH";
        auto a = Library::instance().run("a " + Q(archive.string()) + " " + Q(d.str() + "/src/") +
                                         " -x1 -r2 " + Q("own"));
        if (a.code != UNLHA_OK) throw std::runtime_error(a.report);
        auto s = Library::instance().run("s  -gw3 -gu1 --target=windows " + Q(archive.string()) +
                                         " " + Q(run.str() + "/"));
        if (s.code != UNLHA_OK) throw std::runtime_error(s.report);
        exe = run.path() / "own.exe";
        fs::create_directories(run.path() / "chosen");
    }
};

// The dialog's title names the executable; the box's title is its name alone.
constexpr const char* kDialogTitle = "^own\\.exe - ";
constexpr const char* kBoxTitle = "^own\\.exe$";

TEST(WindowsExeDialog, ExtractsIntoTheFolderChosenAndShowsTheResult) {
    XServer x;
    Wine::instance().endPrograms();
    AskingExe f;
    const pid_t pid = Wine::instance().start(f.exe, {}, f.run.path(), x.display());
    const std::string dialog = x.waitForWindow(kDialogTitle);
    ASSERT_FALSE(dialog.empty()) << "no folder dialog";
    // The name box offers the executable's folder: replaced by the one chosen.
    // The closing "\" names the (empty) folder's contents, which leaves the
    // name box's completion list closed: else the first Return closes that.
    ASSERT_TRUE(x.key(dialog, "ctrl+a"));
    ASSERT_TRUE(x.type(dialog, Wine::windowsPath(f.run.path() / "chosen") + "\\"));
    ASSERT_TRUE(x.key(dialog, "Return"));
    const std::string box = x.waitForWindow(kBoxTitle);
    ASSERT_FALSE(box.empty()) << "no result box";
    EXPECT_EQ(snapshot(f.run.path() / "chosen"), f.tree) << "extracted before the box shows";
    ASSERT_TRUE(x.key(box, "Return"));
    EXPECT_EQ(archiver_test::waitForExit(pid), 0);
    Tree beside = snapshot(f.run.path());
    EXPECT_EQ(beside.count("own"), 0u) << "something came out beside the executable too";
}

TEST(WindowsExeDialog, EnterAloneTakesTheExecutablesFolderAndEscapeCancels) {
    XServer x;
    Wine::instance().endPrograms();
    {
        AskingExe f;
        const pid_t pid = Wine::instance().start(f.exe, {}, f.run.path(), x.display());
        const std::string dialog = x.waitForWindow(kDialogTitle);
        ASSERT_FALSE(dialog.empty()) << "no folder dialog";
        ASSERT_TRUE(x.key(dialog, "Return"));
        const std::string box = x.waitForWindow(kBoxTitle);
        ASSERT_FALSE(box.empty()) << "no result box";
        ASSERT_TRUE(x.key(box, "Return"));
        EXPECT_EQ(archiver_test::waitForExit(pid), 0);
        EXPECT_EQ(snapshot(f.run.path() / "own"), snapshot(fs::path(f.d.path() / "src/own")));
    }
    {
        AskingExe f;
        const pid_t pid = Wine::instance().start(f.exe, {}, f.run.path(), x.display());
        const std::string dialog = x.waitForWindow(kDialogTitle);
        ASSERT_FALSE(dialog.empty()) << "no folder dialog";
        ASSERT_TRUE(x.key(dialog, "Escape"));
        EXPECT_EQ(archiver_test::waitForExit(pid), 3);
        EXPECT_EQ(snapshot(f.run.path()),
                  (Tree{{"chosen", "dir"}, {"own.exe", fileEntry(archiver_test::readFile(f.exe))}}))
            << "cancelled, yet something came out";
    }
}

}  // namespace
}  // namespace windows_test
