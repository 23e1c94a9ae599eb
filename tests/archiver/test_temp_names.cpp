// test_temp_names.cpp - only the program's own temporary files are swept or
// left out: files of the user's that merely look like them stay where they are
// and are archived like any other, through `a`, through `e -f` and through
// the sweeps both run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include "lzh/os/unique_fd.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

// Names near the two real forms, ".x.LZH.tolvek-<16 hex>.tmp" beside an
// archive and ".tolvek-<16 hex>.tmp" in an extraction's folder, and the old
// forms: each a user's file.
const char* const kLookAlikes[] = {
    ".x.LZH.tmp-notes",
    ".x.LZH.tmp-notes123456",
    ".config.tmp-1",
    ".tolvek-notes123.tmp",
    ".tolvek-deadbeef.tmp",
    ".x.LZH.tolvek-notes.tmp",
    ".x.LZH.tolvek-0123456789ABCDEF.tmp",
    ".x.LZH.tolvek-0123456789abcde.tmp",
    ".x.LZH.tolvek-0123456789abcdef0.tmp",
    ".x.LZH.tolvek-0123456789abcdef.tmp.bak",
    "x.LZH.tolvek-0123456789abcdef.tmp",
    ".tolvek-0123456789abcdeg.tmp",
    "..tolvek-0123456789abcdef.tmp",
};

void writeLookAlikes(const fs::path& dir) {
    for (const char* name : kLookAlikes) writeFile(dir / name, std::string("mine: ") + name);
}

void expectLookAlikesKept(const fs::path& dir) {
    for (const char* name : kLookAlikes)
        EXPECT_EQ(readFile(dir / name), std::string("mine: ") + name) << name;
}

TEST(TempNames, LookAlikesBesideTheArchiveAreKeptAndArchived) {
    TempDir d;
    const fs::path own = d.path() / "own";
    writeFile(own / "a.txt", "a\n");
    writeLookAlikes(own);
    // A real leftover of a killed run, of exactly the form: swept.
    const char* stale = ".x.LZH.tolvek-00000000000000aa.tmp";
    writeFile(own / stale, "partial");
    const std::string archive = (own / "x.LZH").string();
    for (const char* command : {"a", "u"}) {
        SCOPED_TRACE(command);
        auto c = Library::instance().run(std::string(command) + " -r2 " + Q(archive) + " " +
                                         Q(own.string() + "/"));
        ASSERT_EQ(c.code, UNLHA_OK) << c.report;
        EXPECT_EQ(c.report.find("一時ファイル"), std::string::npos) << c.report;
        expectLookAlikesKept(own);
        EXPECT_FALSE(fs::exists(own / stale));
        std::vector<std::string> names = engineNames(archive);
        for (const char* name : kLookAlikes)
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_EQ(std::find(names.begin(), names.end(), "x.LZH"), names.end());
    }
}

TEST(TempNames, LookAlikesInTheDestinationOutliveAReplacingExtraction) {
    TempDir d;
    writeFile(d.path() / "src/a.txt", "new a\n");
    const std::string archive = d.str() + "/x.lzh";
    ASSERT_EQ(Library::instance().run("a " + Q(archive) + " " + Q(d.str() + "/src/a.txt")).code,
              UNLHA_OK);
    const fs::path out = d.path() / "out";
    writeLookAlikes(out);
    writeFile(out / "a.txt", "old a\n");
    const char* stale = ".tolvek-00000000000000bb.tmp";
    const char* held = ".tolvek-00000000000000cc.tmp";
    writeFile(out / stale, "left by a killed run");
    writeFile(out / held, "being written");
    // A lock of this process's own stands for the other run's.
    lzh::UniqueFd lock(::open((out / held).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0);

    auto e = Library::instance().run("e -f " + Q(archive) + " " + Q(out.string() + "/"));
    ASSERT_EQ(e.code, UNLHA_OK) << e.report;
    EXPECT_EQ(readFile(out / "a.txt"), "new a\n");
    expectLookAlikesKept(out);
    EXPECT_FALSE(fs::exists(out / stale));
    EXPECT_EQ(readFile(out / held), "being written");
}

// Another run's temporary file, while that run writes it, is half a file:
// left out and named in the report. Unlocked, the same name is a file.
TEST(TempNames, AnotherRunsLiveTemporaryIsLeftOutAndSaidSo) {
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "being written" : "nobody writes it");
        TempDir d;
        const fs::path own = d.path() / "own";
        writeFile(own / "a.txt", "a\n");
        const char* names[] = {".other.lzh.tolvek-0123456789abcdef.tmp",
                               "sub/.tolvek-fedcba9876543210.tmp"};
        std::vector<lzh::UniqueFd> locks;
        for (const char* name : names) {
            writeFile(own / name, "half");
            locks.emplace_back(::open((own / name).c_str(), O_RDONLY | O_CLOEXEC));
            if (locked) {
                ASSERT_EQ(::flock(locks.back().get(), LOCK_EX | LOCK_NB), 0);
            }
        }
        const std::string archive = d.str() + "/x.LZH";
        auto c = Library::instance().run("a -r2 " + Q(archive) + " " + Q(own.string() + "/"), 4096);
        ASSERT_EQ(c.code, UNLHA_OK) << c.report;
        const std::vector<std::string> stored = engineNames(archive);
        for (const char* name : names) {
            EXPECT_EQ(std::find(stored.begin(), stored.end(), name) == stored.end(), locked)
                << name;
            const std::string said =
                "  ほかの処理が書いている途中の一時ファイルなので格納しませんでした: " +
                (own / name).string() + "\n";
            EXPECT_EQ(c.report.find(said) != std::string::npos, locked) << c.report;
            EXPECT_EQ(readFile(own / name), "half");
        }
    }
}

}  // namespace
}  // namespace archiver_test
