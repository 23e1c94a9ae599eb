// test_tool.cpp - `unlha` from a shell: the same language, the report on stdout,
// errors on stderr, the library's result as exit status, no progress line
// when not on a terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

// Runs the unlha tool as a child process, with a fresh folder for each test, and judges it by exit
// status, output text and the files it leaves. Where tool() is used, output goes to files, so the
// program sees no terminal; the progress test calls forkpty to give it one. Steps within a test
// build on each other: the archive made first is what the later list, test and extract commands
// read, hence the ASSERT on its status.
TEST(Tool, AddListTestExtractRoundTrip) {
    TempDir d;
    writeFile(d.path() / "in/a file.txt", sampleText(20000, 51));
    writeFile(d.path() / "in/sub/b.txt", "b\n");
    ProcessResult a = tool({"a", "-r2", "x.lzh", "in/"}, d.path());
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.err, "");
    EXPECT_NE(a.out.find("x.lzh"), std::string::npos);

    ProcessResult l = tool({"l", "x.lzh"}, d.path());
    EXPECT_EQ(l.status, 0);
    EXPECT_NE(l.out.find("a file.txt"), std::string::npos) << l.out;
    EXPECT_NE(l.out.find("sub/b.txt"), std::string::npos) << l.out;
    EXPECT_EQ(tool({"t", "x.lzh"}, d.path()).status, 0);

    ProcessResult e = tool({"e", "x.lzh", "out/"}, d.path());
    ASSERT_EQ(e.status, 0) << e.err;
    // Both maps hold paths relative to their own root, so equal maps mean the same names, folders
    // and file contents.
    EXPECT_EQ(snapshot(d.path() / "out"), snapshot(d.path() / "in"));

    ProcessResult again = tool({"e", "x.lzh", "out/"}, d.path());
    // The files from the first extraction are still in out/, so this run meets existing names and
    // must report that it kept them, on stderr alone.
    EXPECT_EQ(again.status, UNLHA_ERR_KEPT);
    EXPECT_EQ(again.out, "");
    EXPECT_NE(again.err.find("上書き"), std::string::npos) << again.err;
}

// Each word is one token (UnlhaArgs): a double quote, which no Unlha command
// line can hold, and a dash after "--" stay parts of names.
TEST(Tool, WordsReachTheLibraryAsTheyAre) {
    TempDir d;
    writeFile(d.path() / "say \"hi\".txt", "quoted\n");
    writeFile(d.path() / "-dash.txt", "dash\n");
    // The words go to execv without a shell, so the quotes here are real characters of the file
    // name.
    ProcessResult a = tool({"a", "x.lzh", "--", "say \"hi\".txt", "-dash.txt"}, d.path());
    ASSERT_EQ(a.status, 0) << a.err;
    ProcessResult e = tool({"e", "x.lzh", "out/"}, d.path());
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(readFile(d.path() / "out/say \"hi\".txt"), "quoted\n");
    EXPECT_EQ(readFile(d.path() / "out/-dash.txt"), "dash\n");
}

// The tool gets the whole report, however long, not a buffer's worth.
TEST(Tool, ALongReportArrivesWhole) {
    TempDir d;
    constexpr int kFiles = 1500;  // about 100 KiB of listing
    for (int i = 0; i < kFiles; ++i)
        writeFile(d.path() / "in" / ("file-with-a-long-name-" + std::to_string(i) + ".txt"), "x");
    ASSERT_EQ(tool({"a", "-r1", "x.lzh", "in/"}, d.path()).status, 0);
    ProcessResult l = tool({"l", "x.lzh"}, d.path());
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_GT(l.out.size(), 64u * 1024);
    // First, middle and last names, 0, 750 and 1499: a report cut short at the end would lose the
    // last one.
    for (int i : {0, kFiles / 2, kFiles - 1})
        EXPECT_NE(l.out.find("file-with-a-long-name-" + std::to_string(i) + ".txt"),
                  std::string::npos)
            << i;
}

TEST(Tool, DrawsOneProgressLineOnATerminalAndClearsIt) {
    TempDir d;
    writeFile(d.path() / "big.txt", sampleText(2000000, 52));
    int master = -1;
    // The child's three standard streams become a new terminal, and what it draws is read from
    // `master`.
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(d.path().c_str()) != 0) ::_exit(126);
        ::execl(TOLVEK_UNLHA_TOOL_PATH, TOLVEK_UNLHA_TOOL_PATH, "a", "p.lzh", "big.txt",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string screen;
    char buf[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        // Twenty seconds without output, or a poll error, stops the reading.
        if (::poll(&p, 1, 20000) <= 0) break;
        ssize_t n = ::read(master, buf, sizeof buf);
        // Once the child has closed its side, Linux reports an error on the master rather than end
        // of file; either one ends the loop.
        if (n <= 0) break;
        screen.append(buf, static_cast<size_t>(n));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
    EXPECT_NE(screen.find("\r["), std::string::npos) << screen;
    EXPECT_NE(screen.find("big.txt"), std::string::npos);
    // Carriage return followed by the terminal's erase-to-end-of-line sequence.
    EXPECT_NE(screen.find("\r\033[K"), std::string::npos) << "line not cleared";
    EXPECT_LT(screen.find("\r["), screen.find("を作成しました"))
        << "the report comes after the progress line";
}

TEST(Tool, RefusalsGoToStderrWithTheResultAsStatus) {
    TempDir d;
    ProcessResult bad = tool({"a", "-z", "x.lzh", "f"}, d.path());
    EXPECT_EQ(bad.status, UNLHA_ERR_COMMAND);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("-z"), std::string::npos) << bad.err;
    EXPECT_EQ(tool({"l", "missing.lzh"}, d.path()).status, UNLHA_ERR_NOT_FOUND);
    ProcessResult help =
        runProcess({"/usr/bin/env", "LC_ALL=ja_JP.UTF-8", TOLVEK_UNLHA_TOOL_PATH, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("使い方"), std::string::npos);
    // Neither the refused command nor the failed listing may leave a file behind.
    EXPECT_TRUE(fs::is_empty(d.path()));
}

}  // namespace
}  // namespace archiver_test
