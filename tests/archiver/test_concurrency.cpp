// test_concurrency.cpp - no shared state between calls, archives that do not
// depend on the number of compression threads, and one writer at a time per
// folder, so that no update is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>

#include <chrono>
#include <thread>

#include "lzh/os/unique_fd.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

// Trees of sample files are archived and extracted through the library or the command-line tool,
// and the results compared as bytes or as snapshots. Two tests repeat one add with different
// thread counts and take the first archive as the reference for the rest. The others set two calls
// or processes against each other: on separate folders both must succeed undisturbed, while on one
// folder the second writer must wait for the lock. Each test works in its own TempDir, so what it
// contends for is only what it sets up itself.
std::string numbered(std::string prefix, int n, const char* suffix = "") {
    prefix += std::to_string(n);
    prefix += suffix;
    return prefix;
}

// Spreads the files over dir0 to dir3 by i % 4 and gives each its own size and seed: file 0 asks
// for 1000 bytes, file 11 for 34000. The empty folder checks that a folder with nothing in it
// survives the round trip too.
void makeTree(const fs::path& root, unsigned seed, int files) {
    for (int i = 0; i < files; ++i)
        writeFile(
            root / numbered("dir", i % 4) / numbered("f", i, ".txt"),
            sampleText(1000 + 3000 * static_cast<size_t>(i), seed + static_cast<unsigned>(i)));
    fs::create_directories(root / "empty");
}

TEST(Concurrency, TwoThreadsCallingAtOnceDoNotDisturbEachOther) {
    TempDir d;
    makeTree(d.path() / "one/tree", 100, 12);
    makeTree(d.path() / "two/tree", 200, 12);
    // Each thread writes only its own element, so the array needs no lock; the results are read
    // after both joins.
    Library::Call results[2];
    auto work = [&](int k, const std::string& side) {
        const std::string base = d.str() + "/" + side;
        results[k] = Library::instance().run("a " + Q(base + "/t.LZH") + " " + Q(base + "/") +
                                             " -x1 -r2 " + Q("tree"));
        // Extraction replaces the result only when the add succeeded, so the code and report of a
        // failed add reach the assertions below.
        if (results[k].code == UNLHA_OK)
            results[k] =
                Library::instance().run("e " + Q(base + "/t.LZH") + " " + Q(base + "/out/"));
    };
    std::thread a(work, 0, "one"), b(work, 1, "two");
    a.join();
    b.join();
    ASSERT_EQ(results[0].code, UNLHA_OK) << results[0].report;
    ASSERT_EQ(results[1].code, UNLHA_OK) << results[1].report;
    // A report that held the other call's folder would show that the two calls shared a text
    // buffer, even if both archives came out right.
    EXPECT_NE(results[0].report.find("/one/"), std::string::npos);
    EXPECT_EQ(results[0].report.find("/two/"), std::string::npos);
    EXPECT_EQ(snapshot(d.path() / "one/out/tree"), snapshot(d.path() / "one/tree"));
    EXPECT_EQ(snapshot(d.path() / "two/out/tree"), snapshot(d.path() / "two/tree"));
}

TEST(Concurrency, ArchiveIsByteIdenticalForAnyThreadCount) {
    TempDir d;
    makeTree(d.path() / "src/tree", 300, 20);
    std::string first;
    for (const char* threads : {"-j1", "-j2", "-j8", "-j0"}) {
        SCOPED_TRACE(threads);
        // Skipping the two characters of "-j" gives t1.LZH, t2.LZH and so on. A separate name per
        // setting means every run creates an archive instead of updating the previous one.
        const std::string archive = d.str() + "/t" + std::string(threads + 2) + ".LZH";
        auto c = Library::instance().run(std::string("a ") + threads + " " + Q(archive) + " " +
                                         Q(d.str() + "/src/") + " -x1 -r2 " + Q("tree"));
        ASSERT_EQ(c.code, UNLHA_OK) << c.report;
        std::string bytes = readFile(archive);
        if (first.empty())
            first = bytes;
        else
            EXPECT_TRUE(bytes == first);
    }
}

// Files of several parts among small ones: every thread count, and every core
// of a process allowed only one (as under taskset), give the same bytes, and
// the archive extracts to the tree. -lh1- cuts no file into parts, so there
// the large files are whole jobs beside the small ones.
TEST(Concurrency, FilesInPartsGiveTheSameArchiveForAnyThreadCount) {
    TempDir d;
    makeTree(d.path() / "src/tree", 400, 6);
    writeFile(d.path() / "src/tree/big.txt", sampleText(2600000, 401));   // three parts
    writeFile(d.path() / "src/tree/next.txt", sampleText(1100000, 402));  // two
    struct Setting {
        const char* threads;
        bool oneCore;
    };
    for (const std::string method : {"-o5", "-o1"}) {
        std::string first;
        // The last setting pairs -j0 with a single permitted core; the three before it leave the
        // affinity alone.
        for (const Setting s : {Setting{"-j1", false}, Setting{"-j2", false}, Setting{"-j8", false},
                                Setting{"-j0", true}}) {
            SCOPED_TRACE(method + " " + s.threads + (s.oneCore ? " on one core" : ""));
            cpu_set_t saved;
            // Process id 0 means the calling thread, and threads it starts later inherit its mask,
            // so narrowing it here also confines compressing threads started by the call.
            ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
            if (s.oneCore) {
                cpu_set_t one;
                CPU_ZERO(&one);
                // The core is picked from the saved mask, because core 0 may not be among those
                // this process is allowed to use.
                for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                    if (CPU_ISSET(cpu, &saved)) {
                        CPU_SET(cpu, &one);
                        break;
                    }
                ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
            }
            const std::string archive = d.str() + "/p" + method + s.threads + ".LZH";
            auto c = Library::instance().run("a " + method + " " + s.threads + " " + Q(archive) +
                                             " " + Q(d.str() + "/src/") + " -x1 -r2 " + Q("tree"));
            // The mask is restored before the result is asserted: a failing ASSERT returns from
            // the test at once and would leave later tests pinned to one core.
            if (s.oneCore) {
                ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
            }
            ASSERT_EQ(c.code, UNLHA_OK) << c.report;
            std::string bytes = readFile(archive);
            // Only the reference archive is extracted. The others must equal it byte for byte, so
            // they would extract to the same tree.
            if (first.empty()) {
                first = bytes;
                const std::string out = d.str() + "/out" + method + "/";
                auto e = Library::instance().run("e " + Q(archive) + " " + Q(out));
                ASSERT_EQ(e.code, UNLHA_OK) << e.report;
                EXPECT_EQ(snapshot(out + "tree"), snapshot(d.path() / "src/tree"));
            } else {
                EXPECT_TRUE(bytes == first);
            }
        }
    }
}

TEST(Concurrency, TwoToolsAddingToOneArchiveAtOnceKeepBothFiles) {
    TempDir d;
    writeFile(d.path() / "big.txt", sampleText(3'000'000, 310));
    writeFile(d.path() / "small.txt", "small\n");
    // One thread and three million bytes of text keep this run busy long enough for the second to
    // start in the middle of it.
    pid_t first = startProcess({TOLVEK_UNLHA_TOOL_PATH, "a", "-j1", "t.LZH", "big.txt"}, d.path());
    // The second starts while the first is writing: without the lock it would
    // read no archive, finish first, and be overwritten.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A temporary file in the folder is the sign that the first run is writing. The deadline keeps
    // the loop from spinning forever if none is ever seen.
    while (tempLeftovers(d.path()).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_FALSE(tempLeftovers(d.path()).empty()) << "the first run ended before it was seen";
    pid_t second = startProcess({TOLVEK_UNLHA_TOOL_PATH, "a", "t.LZH", "small.txt"}, d.path());
    EXPECT_EQ(waitForExit(first), 0);
    EXPECT_EQ(waitForExit(second), 0);
    // Both names can be present only if the second run read the archive after the first had
    // finished it.
    EXPECT_EQ(engineNames(d.path() / "t.LZH"), (std::vector<std::string>{"big.txt", "small.txt"}));
}

// Passed to the callback as its user pointer; lastFile is kept so that a failure can show the last
// text received.
struct Waiting {
    std::string lastFile;
    bool sawWaiting = false;
};

// Returns 0 to let the call go on until the waiting message arrives, then 1 to cancel it. The flag
// is never cleared, so every later call also answers 1. The text must not be null, since it is
// assigned to a std::string.
int cancelOnceWaiting(void* user, const char* file, unsigned long long, unsigned long long) {
    auto* w = static_cast<Waiting*>(user);
    w->lastFile = file;
    if (w->lastFile.find("待っています") != std::string::npos) w->sawWaiting = true;
    return w->sawWaiting ? 1 : 0;
}

TEST(Concurrency, AWriterThatMustWaitSaysSoAndCanBeCancelled) {
    TempDir d;
    writeFile(d.path() / "a.txt", "a\n");
    ASSERT_EQ(
        Library::instance().run("a " + Q(d.str() + "/x.LZH") + " " + Q(d.str() + "/a.txt")).code,
        UNLHA_OK);
    const std::string before = readFile(d.path() / "x.LZH");
    // This process's own lock, on an open folder of its own, stands for another writer's.
    lzh::UniqueFd held(::open(d.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A flock belongs to the open file description, not to the process, so this one also blocks a
    // descriptor the library opens on the same folder. LOCK_NB makes a lock that is already taken
    // fail here instead of hanging the test.
    ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
    // Both kinds of writer are tried: "a" would change x.LZH, and "s" would create x.run beside
    // it.
    for (const std::string& cmd : {"a " + Q(d.str() + "/x.LZH") + " " + Q(d.str() + "/a.txt"),
                                   "s " + Q(d.str() + "/x.LZH")}) {
        SCOPED_TRACE(cmd);
        Waiting w;
        char out[1024];
        int code = Library::instance().unlhaEx(nullptr, cmd.c_str(), out, sizeof out,
                                               cancelOnceWaiting, &w);
        EXPECT_EQ(code, UNLHA_ERR_CANCELLED) << out;
        EXPECT_TRUE(w.sawWaiting) << w.lastFile;
        // Cancelling during the wait must leave no trace: the old archive is unchanged and no
        // x.run exists.
        EXPECT_TRUE(readFile(d.path() / "x.LZH") == before);
        EXPECT_FALSE(fs::exists(d.path() / "x.run"));
    }
    // Closing the descriptor releases the lock. The same "s" command then succeeds, which shows
    // that the lock alone was holding it back.
    held.reset();
    EXPECT_EQ(Library::instance().run("s " + Q(d.str() + "/x.LZH")).code, UNLHA_OK);
}

}  // namespace
}  // namespace archiver_test
