// test_extract_on_disk.cpp - what `e` does to the destination's file system:
// a file it replaces (-f) is on disk before it takes the old one's name.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace archiver_test
