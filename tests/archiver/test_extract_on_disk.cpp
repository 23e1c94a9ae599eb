// test_extract_on_disk.cpp - what `e` does to the destination's file system:
// a file it replaces (-f) is on disk before it takes the old one's name, and
// a low limit on open descriptors costs speed, never members.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

std::vector<std::string> logLines(const fs::path& log) {
    std::vector<std::string> out;
    std::istringstream in(readFile(log));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// `e -f` under strace: every rename onto a member's name comes after an fsync
// of the very file renamed (strace -y prints the path behind each descriptor).
TEST(ExtractOnDisk, AReplacingFileIsSyncedBeforeItTakesTheName) {
    if (!fs::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
    TempDir d;
    const fs::path src = d.path() / "src", out = d.path() / "out";
    writeFile(src / "small.txt", "small\n");
    writeFile(src / "big.txt", sampleText(3 << 20, 4));
    writeFile(src / "sub/deep.txt", sampleText(9000, 5));
    const std::string archive = d.str() + "/x.lzh";
    ASSERT_EQ(Library::instance().run("a -r2 " + Q(archive) + " " + Q(src.string() + "/")).code,
              UNLHA_OK);
    for (const char* name : {"small.txt", "big.txt", "sub/deep.txt"})
        writeFile(out / name, "old contents\n");

    const fs::path log = d.path() / "strace.log";
    // LeakSanitizer cannot run under ptrace: a sanitized build's tool is told to skip it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string noLeaks =
        "ASAN_OPTIONS=" + std::string(asan && *asan ? std::string(asan) + ":" : "") +
        "detect_leaks=0";
    ProcessResult r = runProcess({"/usr/bin/strace", "-f", "-y", "-o", log.string(), "-E", noLeaks,
                                  "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
                                  TOLVEK_UNLHA_TOOL_PATH, "e", "-f", archive, out.string() + "/"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(snapshot(out), snapshot(src));

    // fsync(7</d/out/.tolvek-….tmp>) = 0
    // renameat(5</d/out>, ".tolvek-….tmp", 5</d/out>, "small.txt") = 0
    std::set<std::string> synced, renamed;
    for (const std::string& line : logLines(log)) {
        if (line.find(" = 0") == std::string::npos) continue;
        const size_t open = line.find('<'), close = line.find('>', open);
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string path = line.substr(open + 1, close - open - 1);
        if (line.find("sync(") != std::string::npos) synced.insert(path);
        if (line.find("renameat") == std::string::npos) continue;
        std::vector<std::string> quoted;
        for (size_t q = line.find('"', close); q != std::string::npos && quoted.size() < 2;) {
            const size_t end = line.find('"', q + 1);
            quoted.push_back(line.substr(q + 1, end - q - 1));
            q = line.find('"', end + 1);
        }
        ASSERT_EQ(quoted.size(), 2u) << line;
        EXPECT_TRUE(synced.count(path + "/" + quoted[0]))
            << "renamed before it was synced: " << line;
        renamed.insert(quoted[1]);
    }
    EXPECT_EQ(renamed, (std::set<std::string>{"small.txt", "big.txt", "deep.txt"}));
}

// The folders kept open and the small files in flight on the workers each
// hold a descriptor: at a limit of 20 every member still comes out, as with
// no limit (lhasa, which holds one file at a time, extracts them all too).
TEST(ExtractOnDisk, EverythingComesOutUnderALowDescriptorLimit) {
    TempDir d;
    const fs::path src = d.path() / "src";
    for (int i = 0; i < 290; ++i) {
        // 40 folders, some nested 6 deep, of small files: both kinds of holder.
        std::string folder = "f" + std::to_string(i % 40);
        for (int depth = 0; depth < i % 7; ++depth) folder += "/n" + std::to_string(depth);
        writeFile(src / folder / ("file" + std::to_string(i) + ".txt"),
                  sampleText(200 + static_cast<size_t>(i) * 37, static_cast<unsigned>(i)));
    }
    writeFile(src / "large.bin", sampleText(3 << 20, 7));
    const std::string archive = d.str() + "/many.lzh";
    ASSERT_EQ(Library::instance().run("a -r2 " + Q(archive) + " " + Q(src.string() + "/")).code,
              UNLHA_OK);
    for (rlim_t limit : {rlim_t{20}, rlim_t{12}}) {
        SCOPED_TRACE("ulimit -n " + std::to_string(limit));
        const fs::path out = d.path() / ("out" + std::to_string(limit));
        fs::create_directories(out);
        const fs::path err = d.path() / "err";
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const rlimit rl{limit, limit};
            if (::setrlimit(RLIMIT_NOFILE, &rl) != 0) ::_exit(125);
            if (!::freopen(err.c_str(), "w", stderr)) ::_exit(125);
            ::execl(TOLVEK_UNLHA_TOOL_PATH, TOLVEK_UNLHA_TOOL_PATH, "e", archive.c_str(),
                    (out.string() + "/").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        EXPECT_EQ(waitForExit(pid), 0) << readFile(err);
        EXPECT_EQ(snapshot(out), snapshot(src));
    }
}

}  // namespace
}  // namespace archiver_test
