// test_name_roundtrip.cpp - Linux names are bytes: whatever `a` stores at
// -h1 and -h2 comes back from `e` as the same bytes and is listed by `l`
// under that name; -h0, which has no UTF-16 headers, refuses with
// UNLHA_ERR_COMMAND a name whose 8-bit form would read back as another.
#include <gtest/gtest.h>

#include <algorithm>

#include "lzh/format/utf8_sequence.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

struct NameCase {
    const char* what;
    std::vector<std::string> names;  // files (and "folder/file") made together
    bool level0Holds;                // whether -h0 can store them
};

const NameCase kNames[] = {
    {"a backslash in a file name", {"a\\b.txt"}, false},
    {"a backslash in a folder name", {"x\\y/z.txt"}, false},
    {"two names that are not UTF-8, alike once masked", {"\xff\xfe.txt", "\xfe\xff.txt"}, false},
    // E9 74 is a CP932 kanji: without UTF-16 headers the folder would read back as one.
    {"a Latin-1 folder", {"\xe9t\xe9/caf\xe9.txt"}, false},
    {"raw CP932 with a 0x5C trail byte (表)", {"\x95\x5c.txt"}, false},
    {"raw CP932 ソフト, two 0x5C trail bytes", {"\x83\x5c\x83\x74\x83\x67.txt"}, false},
    {"raw CP932 with a 0x5C trail byte and an invalid byte", {"\x95\x5c\xa0.txt"}, true},
    {"kana", {"ひらがなカタカナ.txt", "ﾊﾝｶｸ.txt"}, true},
    {"kanji, in a folder", {"漢字/表示.txt"}, true},
    {"emoji", {"\U0001F600.txt"}, false},
    {"a name mixing UTF-8 and a stray byte", {"日本\xff.txt"}, false},
};

std::string mask(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        const size_t start = i;
        if (lzh::readUtf8Sequence(name, i)) {
            out += name.substr(start, i - start);
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

class NameRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(NameRoundTrip, EveryNameComesBackAsTheSameBytes) {
    const int level = GetParam();
    for (const auto& c : kNames) {
        SCOPED_TRACE(c.what);
        TempDir d;
        for (const auto& n : c.names) writeFile(d.path() / "src" / n, "bytes of " + n);
        const std::string archive = d.str() + "/names.lzh";
        const std::string add =
            "a -h" + std::to_string(level) + " -r2 " + Q(archive) + " " + Q(d.str() + "/src/");
        auto a = Library::instance().run(add, 8192);
        if (level == 0 && !c.level0Holds) {
            EXPECT_EQ(a.code, UNLHA_ERR_COMMAND) << a.report;
            EXPECT_FALSE(fs::exists(archive));
            EXPECT_TRUE(tempLeftovers(d.path()).empty());
            continue;
        }
        ASSERT_EQ(a.code, UNLHA_OK) << a.report;

        std::vector<std::string> stored = engineNames(archive);
        for (const auto& n : c.names) {
            EXPECT_NE(std::find(stored.begin(), stored.end(), n), stored.end()) << n;
        }
        auto l = Library::instance().run("l " + Q(archive), 8192);
        EXPECT_EQ(l.code, UNLHA_OK);
        EXPECT_TRUE(validUtf8(l.report));
        for (const auto& n : c.names) {
            EXPECT_NE(l.report.find("  " + mask(n) + "\n"), std::string::npos) << l.report;
        }

        auto e = Library::instance().run("e " + Q(archive) + " " + Q(d.str() + "/out/"), 8192);
        EXPECT_EQ(e.code, UNLHA_OK) << e.report;
        EXPECT_TRUE(validUtf8(e.report));
        EXPECT_EQ(snapshot(d.path() / "out"), snapshot(d.path() / "src"));
    }
}

// Two archives one after the other (the first without its end mark) read as
// one whose two members share a name: the first comes out, the second is
// named in the report as such, and the result says something was kept back.
TEST(NameCollision, TheSecondOfTwoAlikeNamesIsReportedNotWritten) {
    TempDir d;
    std::string joined;
    for (const std::string content : {"first\n", "second\n"}) {
        const std::string folder = d.str() + "/" + content.substr(0, 1);
        writeFile(folder + "/same.txt", content);
        ASSERT_EQ(
            Library::instance().run("a " + Q(folder + ".lzh") + " " + Q(folder + "/same.txt")).code,
            UNLHA_OK);
        std::string bytes = readFile(folder + ".lzh");
        if (joined.empty()) bytes.pop_back();  // the end mark
        joined += bytes;
    }
    writeFile(d.path() / "both.lzh", joined);
    auto e =
        Library::instance().run("e " + Q(d.str() + "/both.lzh") + " " + Q(d.str() + "/out/"), 8192);
    EXPECT_EQ(e.code, UNLHA_ERR_KEPT) << e.report;
    EXPECT_EQ(readFile(d.path() / "out/same.txt"), "first\n");
    EXPECT_NE(e.report.find("書庫の中のほかのものと同じ名前になるので展開しませんでした: same.txt"),
              std::string::npos)
        << e.report;
}

INSTANTIATE_TEST_SUITE_P(Levels, NameRoundTrip, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return "h" + std::to_string(p.param); });

}  // namespace
}  // namespace archiver_test
