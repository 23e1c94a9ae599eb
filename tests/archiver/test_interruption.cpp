// test_interruption.cpp - the tool and the stub as real processes, stopped by a
// signal at a random moment: the earlier archive stays byte-identical (unless
// the new one was already in place) and no temporary file remains; after
// SIGKILL the next run removes what was left, but never a temporary file that a
// live run holds; a library caller that exits mid-call leaves none either.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "lzh/os/unique_fd.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

using Clock = std::chrono::steady_clock;

std::string toolPath() { return TOLVEK_UNLHA_TOOL_PATH; }

// Temporary files of any kind (archive and extraction) anywhere below root.
std::vector<std::string> leftoversBelow(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string n = e.path().filename().string();
        if (n.find(".tmp") != std::string::npos) out.push_back(fs::relative(e.path(), root));
    }
    return out;
}

// Runs argv to its end and returns how long that took.
Clock::duration timedRun(const std::vector<std::string>& argv, const fs::path& cwd) {
    auto start = Clock::now();
    EXPECT_EQ(waitForExit(startProcess(argv, cwd)), 0);
    return Clock::now() - start;
}

// Starts argv, sends `sig` after `delay`, and returns the exit status.
int runAndSignal(const std::vector<std::string>& argv, const fs::path& cwd, int sig,
                 Clock::duration delay) {
    pid_t pid = startProcess(argv, cwd);
    std::this_thread::sleep_for(delay);
    ::kill(pid, sig);
    return waitForExit(pid);
}

// True when process `pid` holds open a file below `watch` that has no name
// yet (O_TMPFILE: the kernel shows it as "#<inode> (deleted)").
bool writesUnnamedBelow(pid_t pid, const fs::path& watch) {
    const std::string prefix = watch.string() + "/";
    const std::string unnamed = " (deleted)";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::string target = fs::read_symlink(e.path(), ec).string();
        if (!ec && target.rfind(prefix, 0) == 0 && target.size() > unnamed.size() &&
            target.compare(target.size() - unnamed.size(), unnamed.size(), unnamed) == 0)
            return true;
    }
    return false;
}

// Starts argv and kills it with SIGKILL once it is writing a file below
// `watch` (a temporary name shows, or it holds an unnamed file there); false
// when the run ended before that was seen. `leavesTemp`: the kill must leave a
// temporary file behind for the next run to remove (an unnamed one vanishes
// with the process).
bool killWhileWriting(const std::vector<std::string>& argv, const fs::path& cwd,
                      const fs::path& watch, bool leavesTemp = true) {
    pid_t pid = startProcess(argv, cwd);
    bool seen = false;
    for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
        if (fs::exists(watch) &&
            (!leftoversBelow(watch).empty() || (!leavesTemp && writesUnnamedBelow(pid, watch)))) {
            seen = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGKILL);
    waitForExit(pid);
    return seen && (!leavesTemp || !leftoversBelow(watch).empty());
}

struct BigArchive {
    TempDir d;
    fs::path archive = d.path() / "big.LZH";
    BigArchive() {
        // A few MB: long enough to be caught in the middle, short enough to stay fast.
        writeFile(d.path() / "old.txt", sampleText(3'000'000, 91));
        writeFile(d.path() / "new.txt", sampleText(3'000'000, 92));
        EXPECT_EQ(
            waitForExit(startProcess({toolPath(), "a", "-j1", "big.LZH", "old.txt"}, d.path())), 0);
    }
    std::vector<std::string> update() const {
        return {toolPath(), "a", "-j1", "big.LZH", "new.txt"};
    }
};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::mt19937 seededRng(unsigned& seed) {
    seed = std::random_device{}();
    return std::mt19937(seed);
}

TEST(Interruption, SignalDuringUpdateKeepsTheEarlierArchiveAndNoTempFile) {
    BigArchive f;
    const std::string before = readFile(f.archive);
    Clock::duration whole;
    {
        TempDir probe;
        fs::copy(f.d.path(), probe.path(), fs::copy_options::recursive);
        whole = timedRun(f.update(), probe.path());
    }
    unsigned seed = 0;
    std::mt19937 rng = seededRng(seed);
    for (int sig : kSignals) {
        auto delay = std::chrono::duration_cast<Clock::duration>(
            whole * std::uniform_real_distribution<double>(0.0, 1.0)(rng));
        SCOPED_TRACE(
            "signal " + std::to_string(sig) + " after " +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(delay).count()) +
            " ms, seed " + std::to_string(seed));
        int status = runAndSignal(f.update(), f.d.path(), sig, delay);
        EXPECT_EQ(leftoversBelow(f.d.path()), std::vector<std::string>{});
        EXPECT_TRUE(status == 0 || status == 128 + sig) << status;
        if (status == 128 + sig && readFile(f.archive) == before) continue;
        // Finished first, or the signal came after the new archive was in
        // place (while the report was written): then the update is whole.
        EXPECT_EQ(engineNames(f.archive), (std::vector<std::string>{"old.txt", "new.txt"}));
        writeFile(f.archive, before);
    }
}

TEST(Interruption, SignalDuringExtractionLeavesNoTempFile) {
    BigArchive f;
    const fs::path stub = f.d.path() / "big.run";
    ASSERT_EQ(waitForExit(startProcess({toolPath(), "s", "-gw2", "big.LZH"}, f.d.path())), 0);
    struct Case {
        const char* what;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        {"unlha e", {toolPath(), "e", "big.LZH", "out/"}},
        {"the stub", {stub.string(), "-d", "out"}},
    };
    unsigned seed = 0;
    std::mt19937 rng = seededRng(seed);
    for (const Case& c : cases) {
        fs::remove_all(f.d.path() / "out");
        Clock::duration whole = timedRun(c.argv, f.d.path());
        for (int sig : kSignals) {
            fs::remove_all(f.d.path() / "out");
            auto delay = std::chrono::duration_cast<Clock::duration>(
                whole * std::uniform_real_distribution<double>(0.0, 1.0)(rng));
            SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(sig) + ", seed " +
                         std::to_string(seed));
            int status = runAndSignal(c.argv, f.d.path(), sig, delay);
            EXPECT_TRUE(status == 0 || status == 128 + sig) << status;
            EXPECT_EQ(leftoversBelow(f.d.path()), std::vector<std::string>{});
        }
    }
}

TEST(Interruption, TheNextRunRemovesWhatAKilledRunLeft) {
    BigArchive f;
    const std::string before = readFile(f.archive);
    ASSERT_TRUE(killWhileWriting(f.update(), f.d.path(), f.d.path()))
        << "the update ended before its temporary file was seen";
    EXPECT_TRUE(readFile(f.archive) == before);
    ASSERT_EQ(waitForExit(startProcess(f.update(), f.d.path())), 0);
    EXPECT_EQ(leftoversBelow(f.d.path()), std::vector<std::string>{});

    // Extraction writes unnamed files where the file system has them: then a
    // kill leaves nothing at all; elsewhere a temporary name the next run removes.
    const std::vector<std::string> extract = {toolPath(), "e", "big.LZH", "out/"};
    ASSERT_TRUE(killWhileWriting(extract, f.d.path(), f.d.path() / "out", false));
    // A member the killed run finished is kept, not written again.
    const int again = waitForExit(startProcess(extract, f.d.path()));
    EXPECT_TRUE(again == 0 || again == UNLHA_ERR_KEPT) << again;
    EXPECT_EQ(leftoversBelow(f.d.path() / "out"), std::vector<std::string>{});
    EXPECT_TRUE(readFile(f.d.path() / "out/old.txt") == readFile(f.d.path() / "old.txt"));
    EXPECT_TRUE(readFile(f.d.path() / "out/new.txt") == readFile(f.d.path() / "new.txt"));
}

// The caller's progress callback, on the worker thread: once the temporary
// file is there, it says so and holds the call there (inside the caller's own
// code, so that nothing the exit tears down is in use).
struct HoldWhileWriting {
    fs::path folder;
    std::atomic<bool> writing{false};
    static int cb(void* self, const char*, unsigned long long, unsigned long long) {
        auto* h = static_cast<HoldWhileWriting*>(self);
        if (leftoversBelow(h->folder).empty()) return 0;
        h->writing = true;
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
};

TEST(Interruption, ACallersOrderlyExitMidCallLeavesNoTempFile) {
    BigArchive f;
    const std::string before = readFile(f.archive);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The library's caller: a call on a worker thread, exit() on the main one.
        static HoldWhileWriting hold;
        hold.folder = f.d.path();
        const std::string cmd =
            "a -j1 " + Q(f.archive.string()) + " " + Q((f.d.path() / "new.txt").string());
        std::thread([cmd] {
            char out[256];
            Library::instance().unlhaEx(nullptr, cmd.c_str(), out, sizeof out,
                                        &HoldWhileWriting::cb, &hold);
            ::_exit(3);  // ended without ever holding
        }).detach();
        while (!hold.writing) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::exit(0);
    }
    ASSERT_EQ(waitForExit(pid), 0);
    EXPECT_EQ(leftoversBelow(f.d.path()), std::vector<std::string>{});
    EXPECT_TRUE(readFile(f.archive) == before);
}

TEST(Interruption, ATempFileThatALiveRunHoldsIsLeftAlone) {
    TempDir d;
    writeFile(d.path() / "a.txt", "a\n");
    struct Case {
        const char* name;
        bool locked;
    };
    for (const Case c : {Case{".x.LZH.tolvek-00000000000000a1.tmp", true},
                         Case{".x.LZH.tolvek-00000000000000b2.tmp", false}}) {
        SCOPED_TRACE(c.name);
        writeFile(d.path() / c.name, "partial");
        // A lock of this process's own stands for the other run's.
        lzh::UniqueFd held(::open((d.path() / c.name).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(held);
        if (c.locked) {
            ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
        }
        ASSERT_EQ(waitForExit(startProcess({toolPath(), "a", "x.LZH", "a.txt"}, d.path())), 0);
        EXPECT_EQ(fs::exists(d.path() / c.name), c.locked);
        fs::remove(d.path() / c.name);
    }
}

}  // namespace
}  // namespace archiver_test
