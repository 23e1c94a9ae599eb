// test_rewrite_keeps.cpp - what a rewrite of an archive (`a`, `u`, `d`) keeps
// besides its members: the bytes after its end mark, and its group, which
// the executable `s` makes takes too.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <vector>

#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

struct Rewrite {
    const char* what;
    std::string command;               // run on the archive x.LZH in the fixture's folder
    std::vector<std::string> members;  // afterwards
};

// x.LZH of a.txt and b.txt, in d/, with the sources beside it.
struct RewriteFixture {
    TempDir d;
    std::string archive = d.str() + "/x.LZH";
    RewriteFixture() {
        writeFile(d.path() / "a.txt", sampleText(3000, 1));
        writeFile(d.path() / "b.txt", "bravo\n");
        auto c = Library::instance().run("a " + Q(archive) + " " + Q(d.str() + "/a.txt") + " " +
                                         Q(d.str() + "/b.txt"));
        if (c.code != UNLHA_OK) throw std::runtime_error(c.report);
    }
    std::vector<Rewrite> rewrites() const {
        const std::string x = Q(archive);
        return {
            {"a adds", "a " + x + " " + Q(d.str() + "/c.txt"), {"a.txt", "b.txt", "c.txt"}},
            {"a replaces", "a " + x + " " + Q(d.str() + "/b.txt"), {"a.txt", "b.txt"}},
            {"u with a newer file", "u " + x + " " + Q(d.str() + "/a.txt"), {"a.txt", "b.txt"}},
            {"d", "d " + x + " a.txt", {"b.txt"}},
        };
    }
    // Makes a.txt newer than its member, and c.txt, for the rewrites above.
    void prepare() const {
        writeFile(d.path() / "c.txt", "charlie\n");
        fs::last_write_time(d.path() / "a.txt",
                            fs::last_write_time(d.path() / "a.txt") + std::chrono::hours(1));
    }
};

// Another archive after the end mark (as `cat one.lzh two.lzh` makes), or
// data of the user's: neither is a member, and a rewrite keeps both.
TEST(RewriteKeeps, TheBytesAfterTheEndMark) {
    const std::string trailers[] = {"user data after the archive\n", std::string(300, '\0')};
    for (const std::string& trailer : trailers) {
        for (size_t k = 0; k < RewriteFixture().rewrites().size(); ++k) {
            RewriteFixture f;
            const Rewrite r = f.rewrites()[k];
            SCOPED_TRACE(std::string(r.what) + (trailer[0] ? ", data" : ", zeros"));
            const std::string before = readFile(f.archive);
            ASSERT_EQ(before.back(), '\0');  // the end mark
            writeFile(f.archive, before + trailer);
            f.prepare();

            auto c = Library::instance().run(r.command, 4096);
            ASSERT_EQ(c.code, UNLHA_OK) << c.report;
            const std::string after = readFile(f.archive);
            ASSERT_GE(after.size(), trailer.size());
            EXPECT_EQ(after.substr(after.size() - trailer.size()), trailer);
            EXPECT_EQ(after[after.size() - trailer.size() - 1], '\0');  // the new end mark
            EXPECT_NE(
                c.report.find("  書庫の終わりの後ろにあった " + std::to_string(trailer.size()) +
                              " バイト (どの項目でもないもの) はそのまま残しました\n"),
                std::string::npos)
                << c.report;
            EXPECT_EQ(engineNames(f.archive), r.members);
        }
    }
    // Another archive after the end mark is kept whole: cut there, it reads.
    RewriteFixture f;
    TempDir other;
    writeFile(other.path() / "z.txt", "zulu\n");
    const std::string second = other.str() + "/two.LZH";
    ASSERT_EQ(Library::instance().run("a " + Q(second) + " " + Q(other.str() + "/z.txt")).code,
              UNLHA_OK);
    const std::string secondBytes = readFile(second);
    writeFile(f.archive, readFile(f.archive) + secondBytes);
    ASSERT_EQ(Library::instance().run("d " + Q(f.archive) + " b.txt").code, UNLHA_OK);
    const std::string after = readFile(f.archive);
    writeFile(second, after.substr(after.size() - secondBytes.size()));
    EXPECT_EQ(engineNames(second), std::vector<std::string>{"z.txt"});
    EXPECT_EQ(engineNames(f.archive), std::vector<std::string>{"a.txt"});
}

// A group other than the one new files get here, that this user may give.
std::optional<gid_t> anotherGroup(gid_t current) {
    if (::geteuid() == 0) return current == 1 ? 2 : 1;
    std::vector<gid_t> groups(static_cast<size_t>(::getgroups(0, nullptr)));
    groups.resize(static_cast<size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    for (gid_t g : groups)
        if (g != current) return g;
    return std::nullopt;
}

gid_t groupOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_gid;
}

TEST(RewriteKeeps, TheArchivesGroupAndTheRunTakesIt) {
    RewriteFixture probe;
    const std::optional<gid_t> group = anotherGroup(groupOf(probe.archive));
    if (!group) GTEST_SKIP() << "this user is in no second group to give the archive";
    for (size_t k = 0; k < probe.rewrites().size(); ++k) {
        RewriteFixture f;
        const Rewrite r = f.rewrites()[k];
        SCOPED_TRACE(r.what);
        ASSERT_EQ(::chown(f.archive.c_str(), static_cast<uid_t>(-1), *group), 0);
        ASSERT_EQ(::chmod(f.archive.c_str(), 0640), 0);
        f.prepare();
        auto c = Library::instance().run(r.command);
        ASSERT_EQ(c.code, UNLHA_OK) << c.report;
        EXPECT_EQ(groupOf(f.archive), *group);
        EXPECT_EQ(fs::status(f.archive).permissions(), fs::perms(0640));
    }
    RewriteFixture f;
    ASSERT_EQ(::chown(f.archive.c_str(), static_cast<uid_t>(-1), *group), 0);
    ASSERT_EQ(Library::instance().run("s " + Q(f.archive)).code, UNLHA_OK);
    EXPECT_EQ(groupOf(f.d.path() / "x.run"), *group);
}

}  // namespace
}  // namespace archiver_test
