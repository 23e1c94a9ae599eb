// test_compress_window.cpp - more entries than the compressing threads may
// run ahead of the writer. Not among the thread tests: thousands of files are
// slow under ThreadSanitizer, and the window is one flag under the lock the
// thread tests already cover.
#include <gtest/gtest.h>

#include <string>

#include "archiver/parallel_compress.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

std::string numbered(std::string prefix, size_t n, const char* suffix = "") {
    prefix += std::to_string(n);
    prefix += suffix;
    return prefix;
}

// A file that keeps the writer waiting, then more tiny files than the
// compressors may run ahead of it, so that on several threads the window
// fills and opens again: every thread count still gives the same archive.
TEST(CompressWindow, MoreFilesThanTheWindowGiveTheSameArchiveForAnyThreadCount) {
    TempDir d;
    writeFile(d.path() / "src/tree/0big.txt", sampleText(1000000, 500));  // one part
    const size_t tiny = archiver::ParallelCompressor::kMaxEntriesAhead +
                        2 * archiver::ParallelCompressor::kEntriesToReopen;
    for (size_t i = 0; i < tiny; ++i)
        writeFile(d.path() / "src/tree" / numbered("d", i / 1000) / numbered("t", i, ".txt"),
                  numbered("tiny ", i, "\n"));
    std::string first;
    for (const char* threads : {"-j1", "-j8"}) {
        SCOPED_TRACE(threads);
        const std::string archive = d.str() + "/w" + std::string(threads + 2) + ".LZH";
        auto c = Library::instance().run(std::string("a ") + threads + " " + Q(archive) + " " +
                                         Q(d.str() + "/src/") + " -x1 -r2 " + Q("tree"));
        ASSERT_EQ(c.code, UNLHA_OK) << c.report;
        std::string bytes = readFile(archive);
        if (first.empty()) {
            first = bytes;
            auto e = Library::instance().run("e " + Q(archive) + " " + Q(d.str() + "/out/"));
            ASSERT_EQ(e.code, UNLHA_OK) << e.report;
            EXPECT_EQ(snapshot(d.path() / "out/tree"), snapshot(d.path() / "src/tree"));
        } else {
            EXPECT_TRUE(bytes == first);
        }
    }
}

}  // namespace
}  // namespace archiver_test
