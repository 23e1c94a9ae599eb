// test_concurrency.cpp - no shared state between calls, and archives that do
// not depend on the number of compression threads.
#include <gtest/gtest.h>

#include <thread>

#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

std::string numbered(std::string prefix, int n, const char* suffix = "") {
    prefix += std::to_string(n);
    prefix += suffix;
    return prefix;
}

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
    Library::Call results[2];
    auto work = [&](int k, const std::string& side) {
        const std::string base = d.str() + "/" + side;
        results[k] = Library::instance().run("a " + Q(base + "/t.LZH") + " " + Q(base + "/") +
                                             " -x1 -r2 " + Q("tree"));
        if (results[k].code == UNLHA_OK)
            results[k] =
                Library::instance().run("e " + Q(base + "/t.LZH") + " " + Q(base + "/out/"));
    };
    std::thread a(work, 0, "one"), b(work, 1, "two");
    a.join();
    b.join();
    ASSERT_EQ(results[0].code, UNLHA_OK) << results[0].report;
    ASSERT_EQ(results[1].code, UNLHA_OK) << results[1].report;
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

}  // namespace
}  // namespace archiver_test
