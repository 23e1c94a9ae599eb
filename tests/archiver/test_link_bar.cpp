// test_link_bar.cpp - links and "|", which the format puts between a link's
// name and its target: every reader here that makes links (this library,
// lhasa, bsdtar) splits the stored path at its first "|", lhasa at the first
// byte 0x7C of the 8-bit name. A "|" in the target comes back whole; one in
// the link's own path, or a character whose CP932 bytes hold 0x7C, would come
// back as another link, so `a` refuses it and writes nothing. (7z and jlha
// make no links at all.)
#include <gtest/gtest.h>

#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

struct BarCase {
    const char* what;
    const char* path;    // below the tree's root
    const char* target;  // nullptr: a file, not a link
    bool storable;
    bool asciiOnly;  // lhasa writes other names as their CP932 bytes
};

const BarCase kCases[] = {
    {"a bar in the target", "d/r", "q|t", true, true},
    {"a bar in a target's folder", "d/s", "a/b|c", true, true},
    {"a target through a folder with a bar", "d/v", "../e|x/u", true, true},
    {"bars in the target only", "d/w", "||x|", true, true},
    {"a CP932 bar byte in the target", "d/p", "ポ", true, false},
    {"a file with a bar", "d/f|g.txt", nullptr, true, true},
    {"a bar in the link's name", "d/p|q", "t", false, true},
    {"a bar in the link's folder", "e|x/u", "t", false, true},
    {"a bar at the name's end", "d/p|", "t", false, true},
    {"a CP932 bar byte in the name", "d/ポ", "t", false, false},
    {"a CP932 bar byte in the folder", "掛/u", "t", false, false},
};

TEST(LinkBar, ComesBackWholeThroughEveryReaderOrIsRefused) {
    if (!fs::exists("/usr/bin/lhasa") || !fs::exists("/usr/bin/bsdtar"))
        GTEST_SKIP() << "needs lhasa and bsdtar";
    for (const BarCase& c : kCases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        const fs::path src = d.path() / "src";
        const fs::path entry = src / c.path;
        fs::create_directories(entry.parent_path());
        fs::create_directories(src / "e|x");
        if (c.target)
            fs::create_symlink(c.target, entry);
        else
            writeFile(entry, "bar\n");
        const Tree tree = snapshot(src);
        const std::string archive = d.str() + "/x.lzh";
        auto a = Library::instance().run("a -r2 " + Q(archive) + " " + Q(src.string() + "/"), 4096);
        if (!c.storable) {
            EXPECT_EQ(a.code, UNLHA_ERR_COMMAND) << a.report;
            EXPECT_NE(a.report.find("リンクの名前とそのフォルダーの名前には、「|」も"),
                      std::string::npos)
                << a.report;
            EXPECT_NE(a.report.find(c.path), std::string::npos) << a.report;
            EXPECT_FALSE(fs::exists(archive));
            EXPECT_TRUE(tempLeftovers(d.path()).empty());
            continue;
        }
        ASSERT_EQ(a.code, UNLHA_OK) << a.report;
        auto e = Library::instance().run("e " + Q(archive) + " " + Q(d.str() + "/own/"));
        EXPECT_EQ(e.code, UNLHA_OK) << e.report;
        EXPECT_EQ(snapshot(d.path() / "own"), tree) << "this library";
        ProcessResult b = bsdtarExtract(archive, d.path() / "bsdtar");
        EXPECT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(snapshot(d.path() / "bsdtar"), tree) << "bsdtar";
        ProcessResult l = lhasaExtract(archive, d.path() / "lhasa");
        EXPECT_EQ(l.status, 0) << l.err;
        if (c.asciiOnly) {
            EXPECT_EQ(snapshot(d.path() / "lhasa"), tree) << "lhasa";
        }
    }
}

}  // namespace
}  // namespace archiver_test
