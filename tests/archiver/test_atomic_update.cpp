// test_atomic_update.cpp - a write that fails part-way (the file-size limit
// stands in for a full disk) leaves the earlier archive byte-identical and no
// temporary file; so does a cancelled update.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

// Runs `cmd` through the library in a child whose files may not grow beyond
// `limit` bytes; returns the library's result.
int runWithFileSizeLimit(const std::string& cmd, rlim_t limit) {
    const Library& lib = Library::instance();
    pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // writes then fail with EFBIG, as on a full disk
        struct rlimit rl {
            limit, limit
        };
        ::setrlimit(RLIMIT_FSIZE, &rl);
        char buf[1024];
        ::_exit(lib.unlha(nullptr, cmd.c_str(), buf, sizeof buf));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `size` bytes of noise at `path`: random bytes do not compress, so the archive
// made of them outgrows a limit below that size.
void writeNoise(const fs::path& path, size_t size, uint32_t seed) {
    std::string noise(size, '\0');
    uint32_t x = seed;
    for (auto& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
    writeFile(path, noise);
}

TEST(AtomicUpdate, FailedWriteLeavesTheEarlierArchiveUntouched) {
    TempDir d;
    writeFile(d.path() / "small.txt", "small\n");
    const std::string archive = d.str() + "/keep.LZH";
    ASSERT_EQ(Library::instance().run("a " + Q(archive) + " " + Q(d.str() + "/small.txt")).code,
              UNLHA_OK);
    const std::string before = readFile(archive);

    writeNoise(d.path() / "noise.bin", 600000, 12345);

    int code =
        runWithFileSizeLimit("a " + Q(archive) + " " + Q(d.str() + "/noise.bin"), 256 * 1024);
    EXPECT_EQ(code, UNLHA_ERR_IO);
    EXPECT_EQ(readFile(archive), before);
    EXPECT_TRUE(tempLeftovers(d.path()).empty());
}

TEST(AtomicUpdate, FailedFirstWriteLeavesNoArchive) {
    TempDir d;
    writeNoise(d.path() / "noise.bin", 400000, 777);
    int code = runWithFileSizeLimit(
        "a " + Q(d.str() + "/new.LZH") + " " + Q(d.str() + "/noise.bin"), 100 * 1024);
    EXPECT_EQ(code, UNLHA_ERR_IO);
    EXPECT_FALSE(fs::exists(d.path() / "new.LZH"));
    EXPECT_TRUE(tempLeftovers(d.path()).empty());
}

TEST(AtomicUpdate, FailedExecutableWriteLeavesNoRunFile) {
    TempDir d;
    writeFile(d.path() / "a.txt", "a\n");
    ASSERT_EQ(
        Library::instance().run("a " + Q(d.str() + "/a.LZH") + " " + Q(d.str() + "/a.txt")).code,
        UNLHA_OK);
    // Smaller than the stub alone.
    int code = runWithFileSizeLimit(
        "s  -gw2 -gu1 " + Q(d.str() + "/a.LZH") + " " + Q(d.str() + "/"), 64 * 1024);
    EXPECT_EQ(code, UNLHA_ERR_IO);
    EXPECT_FALSE(fs::exists(d.path() / "a.run"));
    EXPECT_TRUE(tempLeftovers(d.path()).empty());
}

// d and u rewrite the archive as a does: a write that fails part-way leaves it
// byte-identical, and no temporary file.
TEST(AtomicUpdate, FailedDeleteOrUpdateLeavesTheArchiveUntouched) {
    TempDir d;
    writeNoise(d.path() / "noise.bin", 600000, 4242);
    writeFile(d.path() / "small.txt", "small\n");
    const std::string archive = d.str() + "/keep.LZH";
    ASSERT_EQ(Library::instance()
                  .run("a " + Q(archive) + " " + Q(d.str() + "/noise.bin") + " " +
                       Q(d.str() + "/small.txt"))
                  .code,
              UNLHA_OK);
    writeNoise(d.path() / "later.bin", 600000, 4242);  // new, so u must add it
    const struct {
        const char* what;
        std::string line;
    } rows[] = {
        {"d keeps the noise, which outgrows the limit", "d " + Q(archive) + " small.txt"},
        {"u adds the new file", "u " + Q(archive) + " " + Q(d.str() + "/later.bin")},
    };
    const std::string before = readFile(archive);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(runWithFileSizeLimit(row.line, 256 * 1024), UNLHA_ERR_IO);
        EXPECT_EQ(readFile(archive), before);
        EXPECT_TRUE(tempLeftovers(d.path()).empty());
    }
}

}  // namespace
}  // namespace archiver_test
