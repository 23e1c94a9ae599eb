// test_windows_interrupted.cpp - the .exe killed in the middle of a member:
// nothing half-written stays, not even under its temporary name.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "tests/windows/wine.h"

namespace windows_test {
namespace {

using archiver_test::Library;
using archiver_test::Q;
using archiver_test::snapshot;
using archiver_test::TempDir;
namespace fs = archiver_test::fs;

// A member of 192 MiB of one byte: a small archive that takes the stub a
// good while to write out.
constexpr size_t kBigSize = size_t{192} << 20;

TEST(WindowsExeInterrupted, KilledWhileWritingLeavesNothing) {
    TempDir d;
    {
        std::string big(kBigSize, 'z');
        archiver_test::writeFile(d.path() / "big.bin", big);
    }
    const fs::path archive = d.path() / "big.LZH";
    ASSERT_EQ(Library::instance()
                  .run("a " + Q(archive.string()) + " " + Q((d.path() / "big.bin").string()))
                  .code,
              UNLHA_OK);
    fs::remove(d.path() / "big.bin");
    ASSERT_EQ(Library::instance().run("s -gw2 --target=windows " + Q(archive.string())).code,
              UNLHA_OK);

    TempDir run;
    const fs::path dest = run.path() / "dest";
    fs::create_directories(dest);
    // Told the moment the stub first writes to its file, so the kill lands
    // mid-write however fast the machine.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dest.c_str(), IN_MODIFY), 0);
    const pid_t pid =
        Wine::instance().start(d.path() / "big.exe", {"/x", Wine::windowsPath(dest)}, run.path());
    pollfd p{watch, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 60000), 1) << "the stub wrote no file";
    ::kill(pid, SIGKILL);
    archiver_test::waitForExit(pid);
    ::close(watch);

    // The system removes a file marked for deletion once its last handle
    // goes; wine's server does so when it sees the process end.
    archiver_test::Tree left = snapshot(dest);
    for (int i = 0; i < 200 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left = snapshot(dest);
    }
    EXPECT_TRUE(left.empty()) << left.begin()->first << " stayed";
}

// A kill between a file's creation and its mark for deletion (one system
// call) leaves it empty under its temporary name: the next run into that
// folder clears it, and only names of that exact form.
TEST(WindowsExeInterrupted, TheNextRunClearsWhatAKilledOneLeft) {
    TempDir d;
    archiver_test::writeFile(d.path() / "src/a.txt", "a\n");
    const fs::path archive = d.path() / "a.LZH";
    ASSERT_EQ(Library::instance()
                  .run("a " + Q(archive.string()) + " " + Q((d.path() / "src/a.txt").string()))
                  .code,
              UNLHA_OK);
    ASSERT_EQ(Library::instance().run("s -gw2 --target=windows " + Q(archive.string())).code,
              UNLHA_OK);
    TempDir run;
    archiver_test::writeFile(run.path() / "~tlvk0123456789abcdef.tmp", "");
    archiver_test::writeFile(run.path() / "~tlvk-mine.tmp", "kept");
    ProcessResult r =
        Wine::instance().run(d.path() / "a.exe", {"/x", Wine::windowsPath(run.path())});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(snapshot(run.path()),
              (archiver_test::Tree{{"a.txt", archiver_test::fileEntry("a\n")},
                                   {"~tlvk-mine.tmp", archiver_test::fileEntry("kept")}}));
}

}  // namespace
}  // namespace windows_test
