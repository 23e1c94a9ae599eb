// test_damaged_archives.cpp - `l`, `v`, `t` and `e` on archives that are cut
// short or have a broken header: every member that can be read is listed
// (one whose data is cut short, marked), tested or extracted (never a part of
// the damaged one); the report says where and why the archive could be read
// no further, or which bytes were passed over, and the result is
// UNLHA_ERR_BAD_ARCHIVE. A cut .run behaves the same; `a` and `d` still
// refuse a damaged archive, and what is no archive at all creates nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "archiver/report.h"
#include "lzh/read/archive_reader.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

struct Layout {
    std::string bytes;
    std::vector<std::string> names;
    std::vector<uint64_t> headerAt, dataAt, endAt;
};

// The members of `archive` where the engine finds them.
Layout layoutOf(const fs::path& archive) {
    Layout l;
    l.bytes = readFile(archive);
    auto r = lzh::ArchiveReader::open(archive);
    EXPECT_TRUE(r);
    for (;;) {
        auto m = r->next();
        EXPECT_TRUE(m);
        if (!m || !*m) break;
        l.names.push_back((**m).path);
        l.headerAt.push_back((**m).headerOffset);
        l.dataAt.push_back((**m).dataOffset());
        l.endAt.push_back((**m).dataOffset() + (**m).packedSize);
    }
    return l;
}

// Files of several sizes, archived by `unlha a` at `level` (several kinds of
// header), as src/ holds them.
fs::path madeArchive(const fs::path& d, int count, const char* level = "-h2") {
    std::vector<std::string> add = {"a", level, "-r2", (d / "made.lzh").string(),
                                    (d / "src").string() + "/"};
    for (int i = 0; i < count; ++i)
        writeFile(d / "src" / ("f" + std::to_string(100 + i) + ".txt"),
                  sampleText(300 + 1700 * (i % 5), static_cast<unsigned>(i)));
    const ProcessResult a = tool(add);
    EXPECT_EQ(a.status, UNLHA_OK) << a.err;
    return d / "made.lzh";
}

std::string contentOf(const fs::path& d, const std::string& name) {
    return readFile(d / "src" / name);
}

TEST(DamagedArchives, CutInsideAHeaderOrDataGivesEverythingBefore) {
    for (const char* level : {"-h0", "-h1", "-h2"}) {
        SCOPED_TRACE(level);
        TempDir d;
        const Layout a = layoutOf(madeArchive(d.path(), 4, level));
        ASSERT_EQ(a.names.size(), 4u);
        for (size_t m = 1; m < a.names.size(); ++m) {
            for (bool inData : {false, true}) {
                SCOPED_TRACE(a.names[m] + (inData ? ": inside the data" : ": inside the header"));
                const uint64_t cut =
                    inData ? (a.dataAt[m] + a.endAt[m]) / 2 : (a.headerAt[m] + a.dataAt[m]) / 2;
                const fs::path cutArchive = d.path() / "cut.lzh";
                writeFile(cutArchive, a.bytes.substr(0, cut));

                // A failing command reports on standard error.
                const ProcessResult l = tool({"l", cutArchive.string()});
                EXPECT_EQ(l.status, UNLHA_ERR_BAD_ARCHIVE);
                for (size_t i = 0; i <= m; ++i) {
                    const bool listed = i < m || inData;
                    EXPECT_EQ(l.err.find("  " + a.names[i]) != std::string::npos, listed) << l.err;
                }
                EXPECT_NE(l.err.find("エラー: 書庫が途中で切れています"), std::string::npos)
                    << l.err;
                EXPECT_EQ(
                    l.err.find("(書庫がこの項目のデータの途中で切れています)") != std::string::npos,
                    inData)
                    << l.err;
                EXPECT_NE(l.err.find("詳細: "), std::string::npos) << l.err;
                EXPECT_NE(l.err.find(" バイト目"), std::string::npos) << "where: " << l.err;

                const ProcessResult v = tool({"v", cutArchive.string()});
                EXPECT_EQ(v.status, UNLHA_ERR_BAD_ARCHIVE);

                const ProcessResult t = tool({"t", cutArchive.string()});
                EXPECT_EQ(t.status, UNLHA_ERR_BAD_ARCHIVE);
                EXPECT_NE(t.err.find("正常 " + std::to_string(m) + " 件"), std::string::npos)
                    << t.err;

                const fs::path out = d.path() / "out";
                fs::remove_all(out);
                const ProcessResult e = tool({"e", cutArchive.string(), out.string() + "/"});
                EXPECT_EQ(e.status, UNLHA_ERR_BAD_ARCHIVE);
                EXPECT_NE(e.err.find("エラー: 書庫が途中で切れています"), std::string::npos)
                    << e.err;
                Tree expected;
                for (size_t i = 0; i < m; ++i)
                    expected[a.names[i]] = fileEntry(contentOf(d.path(), a.names[i]));
                EXPECT_EQ(snapshot(out), expected) << "nothing of the cut member";
            }
        }
    }
}

// Cut inside the first member: nothing can be extracted, so nothing is made.
TEST(DamagedArchives, CutInsideTheFirstMemberListsItAndCreatesNothing) {
    TempDir d;
    const Layout a = layoutOf(madeArchive(d.path(), 2));
    writeFile(d.path() / "cut.lzh", a.bytes.substr(0, (a.dataAt[0] + a.endAt[0]) / 2));
    const ProcessResult l = tool({"l", (d.path() / "cut.lzh").string()});
    EXPECT_EQ(l.status, UNLHA_ERR_BAD_ARCHIVE);
    EXPECT_NE(l.err.find(a.names[0] + "  (書庫がこの項目のデータの途中で切れています)"),
              std::string::npos)
        << l.err;
    const ProcessResult e = tool({"e", (d.path() / "cut.lzh").string(), "out/"}, d.path());
    EXPECT_EQ(e.status, UNLHA_ERR_BAD_ARCHIVE);
    EXPECT_NE(e.err.find("何も展開していません"), std::string::npos) << e.err;
    EXPECT_FALSE(fs::exists(d.path() / "out"));
}

TEST(DamagedArchives, OneBrokenHeaderAmongTwentyIsPassedOver) {
    for (const char* level : {"-h0", "-h1", "-h2"}) {
        SCOPED_TRACE(level);
        TempDir d;
        const fs::path made = madeArchive(d.path(), 20, level);
        Layout a = layoutOf(made);
        ASSERT_EQ(a.names.size(), 20u);
        const size_t broken = 11;
        a.bytes[a.headerAt[broken] + 1] ^= 0x5A;  // level 0/1 checksum, level 2 length
        writeFile(made, a.bytes);
        const std::string skipped = "書庫の " + std::to_string(a.headerAt[broken]) +
                                    " バイト目から " +
                                    archiver::groupDigits(a.endAt[broken] - a.headerAt[broken]) +
                                    " バイトを読めないので飛ばしました";

        const ProcessResult l = tool({"l", made.string()});
        EXPECT_EQ(l.status, UNLHA_ERR_BAD_ARCHIVE);
        EXPECT_NE(l.err.find(skipped), std::string::npos) << l.err;
        EXPECT_EQ(l.err.find("  " + a.names[broken]), std::string::npos);
        EXPECT_NE(l.err.find("  " + a.names[broken + 1]), std::string::npos);

        const ProcessResult e = tool({"e", made.string(), (d.path() / "out").string() + "/"});
        EXPECT_EQ(e.status, UNLHA_ERR_BAD_ARCHIVE);
        EXPECT_NE(e.err.find("展開 19 件"), std::string::npos) << e.err;
        EXPECT_NE(e.err.find(skipped), std::string::npos) << e.err;
        Tree expected;
        for (size_t i = 0; i < 20; ++i)
            if (i != broken) expected[a.names[i]] = fileEntry(contentOf(d.path(), a.names[i]));
        EXPECT_EQ(snapshot(d.path() / "out"), expected);

        // A writer must not build on it.
        const std::string before = readFile(made);
        writeFile(d.path() / "new.txt", "new\n");
        EXPECT_EQ(tool({"a", made.string(), (d.path() / "new.txt").string()}).status,
                  UNLHA_ERR_BAD_ARCHIVE);
        EXPECT_EQ(tool({"d", made.string(), a.names[0]}).status, UNLHA_ERR_BAD_ARCHIVE);
        EXPECT_EQ(readFile(made), before);
    }
}

TEST(DamagedArchives, ACutRunFileBehavesTheSame) {
    TempDir d;
    const fs::path made = madeArchive(d.path(), 6);
    ASSERT_EQ(tool({"s", "-gw2", made.string()}).status, UNLHA_OK);
    const fs::path run = d.path() / "made.run";
    const Layout a = layoutOf(made);
    const std::string whole = readFile(run);
    const size_t archiveAt = whole.find(a.bytes.substr(0, 64));
    ASSERT_NE(archiveAt, std::string::npos);
    // Cut inside the fourth member's data: the trailer that found the archive is gone.
    writeFile(run, whole.substr(0, archiveAt + (a.dataAt[3] + a.endAt[3]) / 2));
    const ProcessResult l = tool({"l", run.string()});
    EXPECT_EQ(l.status, UNLHA_ERR_BAD_ARCHIVE);
    EXPECT_NE(l.err.find("(自己解凍ファイル)"), std::string::npos) << l.err;
    EXPECT_NE(l.err.find(a.names[3] + "  (書庫がこの項目のデータの途中で切れています)"),
              std::string::npos)
        << l.err;
    const ProcessResult e = tool({"e", run.string(), (d.path() / "out").string() + "/"});
    EXPECT_EQ(e.status, UNLHA_ERR_BAD_ARCHIVE);
    EXPECT_EQ(snapshot(d.path() / "out").size(), 3u);
}

TEST(DamagedArchives, WhatIsNoArchiveAtAllCreatesNothing) {
    TempDir d;
    std::string noise;
    for (int i = 0; i < 5000; ++i) noise += static_cast<char>((i * 7919) >> 3);
    writeFile(d.path() / "noise.lzh", noise);
    const ProcessResult e = tool({"e", "noise.lzh", "out/"}, d.path());
    EXPECT_EQ(e.status, UNLHA_ERR_BAD_ARCHIVE);
    EXPECT_FALSE(fs::exists(d.path() / "out"));
    // A header at the start, broken, and nothing sound after it.
    const Layout a = layoutOf(madeArchive(d.path(), 1));
    std::string broken = a.bytes;
    broken[1] ^= 0x5A;
    writeFile(d.path() / "broken.lzh", broken);
    EXPECT_EQ(tool({"e", "broken.lzh", "out/"}, d.path()).status, UNLHA_ERR_BAD_ARCHIVE);
    EXPECT_FALSE(fs::exists(d.path() / "out"));
}

}  // namespace
}  // namespace archiver_test
