// test_header_read_levels.cpp - member headers of levels 0 to 3: the fields
// each level carries, names and types as entries come out, and a table of
// malformed headers that must each be refused before any field is trusted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "lzh/format/header_reader.h"
#include "lzh/read/archive_start.h"
#include "test_read_support.h"
#include "text/error_detail.h"

namespace {

using lzh::EntryType;
using lzh::ErrorKind;
using lzh_test::bytesOf;
using lzh_test::ExtPlan;
using lzh_test::MemberPlan;

// Feeds byte buffers to the header reader and compares the entries or errors that come out with
// what was put in. A read has three outcomes: an error, a success holding no member at the end of
// the archive, or a member. Tests of sound headers describe a member as a plan and go through
// readGood, which builds the bytes and checks the header's extent. The malformed table starts from
// good(), spoils the bytes or the plan, and uses readOne directly so that the kind of error can be
// compared. The last tests search longer buffers for the offset where an archive begins.
lzh::Expected<std::optional<lzh::Member>> readOne(const std::vector<uint8_t>& bytes) {
    lzh::MemorySource src(bytes);
    return lzh::readMemberHeader(src);
}

// Builds the planned member and reads it back. On an error or an end result it returns a default
// Member, so callers can go on to compare fields without dereferencing an empty result.
lzh::Member readGood(const MemberPlan& plan) {
    auto bytes = lzh_test::buildMember(plan);
    auto m = readOne(bytes);
    EXPECT_TRUE(m) << (m ? "" : text::errorDetail(m.error()));
    if (!m || !*m) return {};
    // Header and data must together fill the buffer exactly. This catches a header length that is
    // wrong even when every field was read correctly.
    EXPECT_EQ((*m)->dataOffset() + plan.data.size(), bytes.size());
    return **m;
}

TEST(HeaderRead, EveryLevelGivesTheSameEntry) {
    for (int level : {0, 1, 2, 3}) {
        MemberPlan s;
        s.level = level;
        s.data = bytesOf("hello world\n");
        // Level 0 keeps the whole path in its one name field, so the folders go into the name
        // here. For the other levels the plan gives the folder separately.
        if (level == 0) {
            s.name = "SUBDIR\\SUBDIR2\\HELLO.TXT";
        } else {
            s.name = "HELLO.TXT";
            s.dir = "SUBDIR/SUBDIR2";
        }
        // The high half of the MS-DOS stamp, 0x3C21, splits into year 30 after 1980, month 1 and
        // day 1, and the low half 0 is midnight. That is local time, so it equals 1262304000 only
        // when the zone is UTC.
        s.stamp = level <= 1 ? 0x3C210000u : 1262304000u;  // 2010-01-01 00:00 local / UTC (TZ=UTC)
        lzh::Member m = readGood(s);
        // A level-0 header names no system, so its all-capital name is lowered.
        EXPECT_EQ(m.path, level == 0 ? "subdir/subdir2/hello.txt" : "SUBDIR/SUBDIR2/HELLO.TXT")
            << level;
        EXPECT_EQ(m.method, "-lh0-");
        EXPECT_EQ(m.level, level);
        EXPECT_EQ(m.type, EntryType::File);
        EXPECT_EQ(m.originalSize, 12u);
        EXPECT_EQ(m.packedSize, 12u);
        EXPECT_EQ(m.crc, lzh::crc16(s.data.data(), s.data.size()));
        ASSERT_TRUE(m.mtime) << level;
        EXPECT_EQ(*m.mtime, 1262304000) << level;
    }
}

TEST(HeaderRead, EndMarkAndPhysicalEndAreTheEnd) {
    // A zero byte where a header would start and a source with no bytes left must both be
    // successes without a member. The first check below looks at the result and the second at the
    // optional inside it.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0}, std::vector<uint8_t>{}}) {
        auto m = readOne(bytes);
        ASSERT_TRUE(m);
        EXPECT_FALSE(*m);
    }
}

TEST(HeaderRead, ExtendedFieldsOverrideTheBaseOnes) {
    MemberPlan s;
    s.level = 2;
    s.name = "big.bin";
    s.data = bytesOf("x");
    std::vector<uint8_t> sizes(16);
    // 0x42 holds the packed size and then the original size, 8 little-endian bytes each. The
    // packed size of 1 matches the data, while 5000000000 exceeds 32 bits and so can come only
    // from this header.
    lzh_test::putLe(sizes, 0, 1, 8);
    lzh_test::putLe(sizes, 8, 5000000000ull, 8);
    // The values are little-endian: ED 81 is 0x81ED, octal 0100755, a regular file with mode 755.
    // In 0x51 the group comes first, so E8 03 is gid 1000 and E9 03 is uid 1001.
    s.ext = {{0x42, sizes}, {0x50, {0xED, 0x81}}, {0x51, {0xE8, 0x03, 0xE9, 0x03}}};
    s.crc = 0x1234;
    lzh::Member m = readGood(s);
    EXPECT_EQ(m.originalSize, 5000000000ull);
    EXPECT_EQ(m.packedSize, 1u);
    ASSERT_TRUE(m.unixMode);
    EXPECT_EQ(*m.unixMode, 0100755u);
    EXPECT_EQ(m.gid, 1000u);
    EXPECT_EQ(m.uid, 1001u);

    // Level 1: 0x54 gives the Unix time, and unknown types are skipped.
    MemberPlan l1;
    l1.level = 1;
    l1.name = "a";
    std::vector<uint8_t> t(4);
    lzh_test::putLe(t, 0, 1700000000, 4);
    // The unknown header stands before the time on purpose: the reader must step over exactly its
    // three content bytes to find 0x54.
    l1.ext = {{0x7E, {1, 2, 3}}, {0x54, t}};
    lzh::Member m1 = readGood(l1);
    ASSERT_TRUE(m1.mtime);
    EXPECT_EQ(*m1.mtime, 1700000000);

    // Levels 2 and 3: 0x54 wins over the base time too, as lhasa, bsdtar and 7z take it.
    for (int level : {2, 3}) {
        MemberPlan l2;
        l2.level = level;
        l2.name = "a";
        // The base time differs from the one in 0x54, so the result shows which of the two was
        // used.
        l2.stamp = 1262304000;
        l2.ext = {{0x54, t}};
        lzh::Member m2 = readGood(l2);
        ASSERT_TRUE(m2.mtime) << level;
        EXPECT_EQ(*m2.mtime, 1700000000) << level;
    }
}

// Level 1 with 0x42: LHa for UNIX counts the extended headers in its packed
// size, like the skip size; lhasa takes it as the data size alone. The base
// skip size tells which one an archive holds.
TEST(HeaderRead, Level1Sizes64AreReadEitherWay) {
    const std::vector<uint8_t> data = bytesOf("hello\n");
    // With 6 data bytes the packed field holds 30 when it counts the 24 bytes of extended headers
    // and 6 when it does not. Both forms must come out as 6, or the data would seem to run past
    // its end and the next header would be sought in the wrong place.
    for (bool countsHeaders : {true, false}) {
        MemberPlan s;
        s.level = 1;
        s.name = "f.txt";
        s.data = data;
        std::vector<uint8_t> sizes(16);
        // 19 + 5: this 0x42 header and the 0x00 CRC header the builder adds.
        lzh_test::putLe(sizes, 0, data.size() + (countsHeaders ? 19 + 5 : 0), 8);
        lzh_test::putLe(sizes, 8, data.size(), 8);
        s.ext = {{0x42, sizes}};
        lzh::Member m = readGood(s);
        EXPECT_EQ(m.packedSize, data.size()) << countsHeaders;
        EXPECT_EQ(m.originalSize, data.size()) << countsHeaders;
    }
}

TEST(HeaderRead, NamesDecodeAndSplitAsEachLevelStoresThem) {
    struct Case {
        const char* what;
        MemberPlan plan;
        std::string path;
        EntryType type;
        std::string link;
    };
    // Defaults to a stored file from a Unix system, so a row spells out a method or system only
    // where it matters.
    auto plan = [](int level, std::string name, std::string dir = {}, std::string method = "-lh0-",
                   uint8_t os = 'U') {
        MemberPlan s;
        s.level = level;
        s.os = os;
        s.name = std::move(name);
        s.dir = std::move(dir);
        s.method = std::move(method);
        return s;
    };
    // The plain name and folder differ from the UTF-16 ones in both parts, so a mix of the two
    // sources would show. In 0x45 the unit 0xFFFF stands between folder names, which turns D,
    // 0xFFFF, E into "D/E/".
    MemberPlan utf16 = plan(2, "_.txt", "d");
    utf16.ext = {{0x44, {0xE5, 0x65, '.', 0, 't', 0}}, {0x45, {'D', 0, 0xFF, 0xFF, 'E', 0}}};
    // Link name and target share the name field, divided by a bar. Folders use -lhd- as well, so
    // the symlink type in the mode is what the plan adds to tell the two apart.
    MemberPlan link = plan(2, "link|../target/file", "", "-lhd-");
    link.ext = {{0x50, {0xFF, 0xA1}}};  // 0120777
    MemberPlan unixDir = plan(2, "", "tree/leaf", "-lhd-");
    // This plan and the Windows one below carry the same UTF-16 units and differ only in the
    // system byte. That byte alone must decide whether the backslash is a character or a
    // separator.
    MemberPlan unixUtf16 = plan(2, "a_b", "", "-lh0-", 'U');
    unixUtf16.ext = {{0x44, {'a', 0, '\\', 0, 'b', 0}}};
    MemberPlan windowsUtf16 = plan(2, "a_b", "", "-lh0-", 'W');
    windowsUtf16.ext = {{0x44, {'a', 0, '\\', 0, 'b', 0}}};
    // In the rows with 0x95 0x5C the second byte has the value of a backslash but belongs to a
    // two-byte character, so a path split byte by byte would cut the name in half. The comment row
    // passes its length of 18 (8 + 1 + 9) because a plain literal would end at the NUL.
    const Case cases[] = {
        {"level-0 CP932 path with a 0x5C trail byte", plan(0, "\x95\x5C\\\x95\x5C.txt"),
         "\xE8\xA1\xA8/\xE8\xA1\xA8.txt", EntryType::File, ""},
        {"level-0 Unix separators", plan(0, "subdir/subdir2/hello.txt"), "subdir/subdir2/hello.txt",
         EntryType::File, ""},
        {"level-0 Amiga comment after NUL", plan(0, std::string("file.txt\0a comment", 18)),
         "file.txt", EntryType::File, ""},
        {"level-0 folder with trailing separator", plan(0, "dir\\", "", "-lhd-"), "dir",
         EntryType::Directory, ""},
        {"level-1 UTF-8 name", plan(1, "\xE6\x97\xA5.txt", "\xE6\x9C\xAC"),
         "\xE6\x9C\xAC/\xE6\x97\xA5.txt", EntryType::File, ""},
        {"level-2 UTF-16 headers win", utf16, "D/E/\xE6\x97\xA5.t", EntryType::File, ""},
        {"level-2 folder entry", unixDir, "tree/leaf", EntryType::Directory, ""},
        {"Amiga folder as empty -lh0- name", plan(1, "", "Main/Empty"), "Main/Empty",
         EntryType::Directory, ""},
        {"symbolic link", link, "link", EntryType::Symlink, "../target/file"},
        {"escape sequences stay as data", plan(2, "\x1b]2;x\x07"), "\x1b]2;x\x07", EntryType::File,
         ""},
        {"a backslash is a character in Unix level-2 names", plan(2, "a\\b.txt"), "a\\b.txt",
         EntryType::File, ""},
        {"and in Unix level-1 names", plan(1, "a\\b.txt", "d"), "d/a\\b.txt", EntryType::File, ""},
        {"and in Unix UTF-16 names", unixUtf16, "a\\b", EntryType::File, ""},
        {"a backslash separates in MS-DOS level-2 names",
         plan(2, "sub\\file.txt", "", "-lh0-", 'M'), "sub/file.txt", EntryType::File, ""},
        {"and in Windows UTF-16 names", windowsUtf16, "a/b", EntryType::File, ""},
        {"and in every level-0 path, Unix area or not", plan(0, "dir\\f.txt"), "dir/f.txt",
         EntryType::File, ""},
        // 0xA0 is no CP932 character, so the name stays bytes; 0x95 0x5C is still one character.
        {"a 0x5C trail byte next to an invalid byte", plan(0, "d\\\x95\x5C\xA0.txt"),
         "d/\x95\x5C\xA0.txt", EntryType::File, ""},
        {"a leading separator is dropped", plan(2, "abs.txt", "/tmp"), "tmp/abs.txt",
         EntryType::File, ""},
        {"so are several", plan(0, "\\\\server\\share\\f.txt"), "server/share/f.txt",
         EntryType::File, ""},
        {"a drive and its separator", plan(0, "C:\\Tools\\a.txt"), "Tools/a.txt", EntryType::File,
         ""},
        {"a drive without a separator", plan(1, "c:a.txt", "", "-lh0-", 'M'), "a.txt",
         EntryType::File, ""},
        {"a Unix name with a colon is no drive", plan(2, "c:a.txt"), "c:a.txt", EntryType::File,
         ""},
        {"\".\" components are dropped", plan(0, ".\\a\\.\\b.txt"), "a/b.txt", EntryType::File, ""},
        {"\"..\" is kept for the extractor to refuse", plan(0, "a\\..\\..\\b.txt"), "a/../../b.txt",
         EntryType::File, ""},
        {"the root folder becomes the empty name", plan(2, "", "/", "-lhd-"), "",
         EntryType::Directory, ""},
        {"0xFF in a level-0 path is a byte", plan(0, "\xFF\xFE.txt", "", "-lh0-", 'M'),
         "\xFF\xFE.txt", EntryType::File, ""},
        {"and in a level-1 base name", plan(1, "caf\xFF.txt", "d", "-lh0-", 'A'), "d/caf\xFF.txt",
         EntryType::File, ""},
        {"and in a level-2 name header", plan(2, "\xFF.txt", "", "-lh0-", 'w'), "\xFF.txt",
         EntryType::File, ""},
    };
    for (const auto& c : cases) {
        lzh::Member m = readGood(c.plan);
        EXPECT_EQ(m.path, c.path) << c.what;
        EXPECT_EQ(m.type, c.type) << c.what;
        // Rows that are not links expect an empty target, so a bar or separator handled wrongly in
        // an ordinary name would show here too.
        EXPECT_EQ(m.linkTarget, c.link) << c.what;
    }
}

// The flag records a dropped root or drive, not just any change to the path: "./a.txt" loses its
// first component and still stays unmarked. "\a.txt" and "C:a.txt" appear under both 'M' and 'U',
// since under 'U' those characters are part of the name.
TEST(HeaderRead, OnlyNamesWithALeadingSeparatorOrDriveAreMarkedRelative) {
    struct Case {
        std::string name;
        uint8_t os;
        bool madeRelative;
    };
    const Case cases[] = {{"/a.txt", 'U', true},    {"\\a.txt", 'M', true},
                          {"C:\\a.txt", 'M', true}, {"C:a.txt", 'M', true},
                          {"./a.txt", 'U', false},  {"a/b.txt", 'U', false},
                          {"\\a.txt", 'U', false},  {"C:a.txt", 'U', false}};
    for (const auto& c : cases) {
        MemberPlan s;
        s.level = 1;
        s.os = c.os;
        s.name = c.name;
        EXPECT_EQ(readGood(s).madeRelative, c.madeRelative) << c.name << " under " << c.os;
    }
}

// The Unix LHA tools lower an all-capital name from MS-DOS and its kin; any
// lower-case letter, a Unicode name, or another system keeps it as stored.
TEST(HeaderRead, AllCapitalNamesFromDosLikeSystemsAreLowered) {
    struct Case {
        uint8_t os;
        std::string dir, name;
        std::vector<ExtPlan> ext;
        std::string path;
    };
    const std::vector<ExtPlan> unicode = {{0x44, {'G', 0, '.', 0, 'Z', 0}}};
    // Folder and name are judged together: one lower-case letter in either, as in "Src/MAIN.C",
    // keeps both as stored. The case of the system byte counts too, with 'M' and 'a' lowering
    // names where 'm' and 'A' do not. The Japanese literals are split because a hex escape would
    // otherwise take in the letter A or a that follows.
    const Case cases[] = {
        {'M', "", "GPL-2.GZ", {}, "gpl-2.gz"},
        {0, "SRC", "MAIN.C", {}, "src/main.c"},
        {'a', "", "README", {}, "readme"},
        {' ', "", "FILE.TXT", {}, "file.txt"},
        {'2', "DIR", "X.EXE", {}, "dir/x.exe"},
        {'M', "Src", "MAIN.C", {}, "Src/MAIN.C"},
        {'M', "SRC", "Main.c", {}, "SRC/Main.c"},
        {'M',
         "",
         "\x93\xFA\x96\x7B"
         "A.TXT",
         {},
         "\xE6\x97\xA5\xE6\x9C\xAC"
         "a.txt"},
        {'M', "", "G.Z", unicode, "G.Z"},
        {'U', "", "GPL-2.GZ", {}, "GPL-2.GZ"},
        {'w', "", "GPL-2.GZ", {}, "GPL-2.GZ"},
        {'W', "", "GPL-2.GZ", {}, "GPL-2.GZ"},
        {'m', "", "GPL-2.GZ", {}, "GPL-2.GZ"},
        {'A', "", "GPL-2.GZ", {}, "GPL-2.GZ"},
    };
    for (const auto& c : cases) {
        MemberPlan s;
        s.level = 2;
        s.os = c.os;
        s.dir = c.dir;
        s.name = c.name;
        s.ext = c.ext;
        // The system is printed as a number because a uint8_t would go out as a character, and one
        // row uses 0.
        EXPECT_EQ(readGood(s).path, c.path) << c.dir << "/" << c.name << " under " << int{c.os};
    }
}

// Malformed headers: each builds a good header, breaks one thing, and names
// the error it must give.
struct BadHeader {
    const char* what;
    // Called when the test reaches the row, so no member is built while the table itself is being
    // initialised.
    std::function<std::vector<uint8_t>()> make;
    ErrorKind expect;
};

// The rows below patch fixed offsets that depend on this plan: an 8-byte name, 4 data bytes and no
// folder. Changing any of these moves the fields they aim at.
std::vector<uint8_t> good(int level, std::vector<ExtPlan> ext = {}) {
    MemberPlan s;
    s.level = level;
    s.name = "file.txt";
    s.data = bytesOf("data");
    s.ext = std::move(ext);
    return lzh_test::buildMember(s);
}

const BadHeader kBadHeaders[] = {
    {"level-0 checksum",
     [] {
         auto b = good(0);
         b[1] ^= 1;
         return b;
     },
     ErrorKind::BadHeader},
    {"level-0 name longer than the header",
     [] {
         auto b = good(0);
         b[21] = 200;
         return b;
     },
     ErrorKind::BadHeader},
    {"level-1 checksum",
     [] {
         auto b = good(1);
         b[1] ^= 1;
         return b;
     },
     ErrorKind::BadHeader},
    {"level-1 header CRC",
     [] {
         auto b = good(1);
         // With an 8-byte name the level-1 base header takes bytes 0 to 34, and the CRC header's
         // type is at 35. Byte 36 is therefore part of the stored CRC and outside the base
         // checksum, which still matches.
         b[36] ^= 1;
         return b;
     },
     ErrorKind::BadHeader},
    {"level-1 extended headers beyond the skip size",
     [] {
         auto b = good(1);
         lzh_test::putLe(b, 7, 3, 4);  // skip size smaller than the ext headers
         // The checksum is made anew over the bytes it covers, from 2 to b[0] + 1. Otherwise the
         // changed skip size would be refused as a checksum error and the case would not reach the
         // extended headers.
         unsigned sum = 0;
         for (size_t i = 2; i < size_t{b[0]} + 2; ++i) sum += b[i];
         b[1] = static_cast<uint8_t>(sum);
         return b;
     },
     ErrorKind::BadHeader},
    {"level-2 header CRC",
     [] {
         auto b = good(2);
         // Behind this byte lie the closing 2-byte size and the 4 data bytes, so it is the last
         // content byte of the last extended header. All sizes stay valid and only the CRC can
         // reveal the change.
         b[b.size() - 7] ^= 0x20;
         return b;
     },
     ErrorKind::BadHeader},
    {"level-2 total shorter than the fixed part",
     [] {
         auto b = good(2);
         // The size of the first extended header sits at offset 24, so a total of 20 ends before
         // it.
         lzh_test::putLe(b, 0, 20, 2);
         return b;
     },
     ErrorKind::BadHeader},
    {"level-2 extended header size below 3",
     [] {
         auto b = good(2);
         // An extended header's size counts its type byte and the 2-byte size that follows its
         // contents, so 3 is the least possible. Level 3 uses 4-byte sizes, which makes the least
         // 5; its row therefore writes 4.
         lzh_test::putLe(b, 24, 2, 2);
         return b;
     },
     ErrorKind::BadHeader},
    {"level-2 extended header running past the header",
     [] {
         auto b = good(2);
         lzh_test::putLe(b, 24, 200, 2);
         return b;
     },
     ErrorKind::BadHeader},
    {"level-2 two padding bytes",
     [] {
         auto b = good(2);
         size_t t = b[0] | b[1] << 8;
         b.insert(b.begin() + static_cast<ptrdiff_t>(t), {0, 0});
         lzh_test::putLe(b, 0, t + 2, 2);
         return b;
     },
     ErrorKind::BadHeader},
    {"level-2 known extended header too short",
     [] {
         // The short header goes in through the plan instead of being patched in afterwards. 0x42
         // needs 16 bytes for its two sizes and gets 3.
         return good(2, {{0x42, {1, 2, 3}}});
     },
     ErrorKind::BadHeader},
    {"level-3 huge header size",
     [] {
         auto b = good(3);
         // The expected kind is BadHeader, not Truncated, although the buffer is far shorter than
         // this. The size must be refused for what it is, not because reading that much ran out of
         // bytes.
         lzh_test::putLe(b, 24, 0x7FFFFFFF, 4);
         return b;
     },
     ErrorKind::BadHeader},
    {"level-3 word size not 4",
     [] {
         auto b = good(3);
         b[0] = 2;
         return b;
     },
     ErrorKind::BadHeader},
    {"level-3 extended header size below 5",
     [] {
         auto b = good(3);
         lzh_test::putLe(b, 28, 4, 4);
         return b;
     },
     ErrorKind::BadHeader},
    {"unknown level",
     [] {
         auto b = good(2);
         b[20] = 4;
         return b;
     },
     ErrorKind::BadHeader},
    {"no method id",
     [] {
         auto b = good(2);
         b[2] = 'x';
         return b;
     },
     ErrorKind::BadHeader},
    {"file ends inside the fixed part",
     [] {
         auto b = good(2);
         // The bytes that remain are all correct, so the kind must be Truncated: the file stops
         // short, but nothing in it is malformed.
         b.resize(15);
         return b;
     },
     ErrorKind::Truncated},
    {"file ends inside the extended headers",
     [] {
         auto b = good(2);
         b.resize(30);
         return b;
     },
     ErrorKind::Truncated},
};

TEST(HeaderRead, MalformedHeadersAreRefused) {
    for (const auto& c : kBadHeaders) {
        auto m = readOne(c.make());
        // Must end the test on failure, because the next line asks for an error that a successful
        // read does not have.
        ASSERT_FALSE(m) << c.what;
        EXPECT_EQ(m.error().kind, c.expect) << c.what << ": " << text::errorDetail(m.error());
    }
}

// A total of 256 would be stored as 00 01, and its first byte would read as the end mark. One
// padding byte makes it 257, and the reader must count that byte as part of the header.
TEST(HeaderRead, LevelTwoPaddingByteWhenTheSizeEndsInZero) {
    // Find a name length that makes the level-2 total a multiple of 256.
    for (size_t n = 150; n < 260; ++n) {
        MemberPlan s;
        s.level = 2;
        s.name = std::string(n, 'n');
        auto b = lzh_test::buildMember(s);
        size_t t = b[0] | b[1] << 8;
        // Going upward matters: the length that reaches 256 and gets padded comes just before the
        // one that gives 257 without padding, so the first match is the padded header.
        if (t != 257) continue;
        auto m = readOne(b);
        ASSERT_TRUE(m) << text::errorDetail(m.error());
        ASSERT_TRUE(*m);
        EXPECT_EQ((*m)->headerSize, 257u);
        return;
    }
    FAIL() << "no name length gave a padded header";
}

TEST(FindArchiveStart, SkipsStubsThatHoldHeaderLikeBytes) {
    std::vector<uint8_t> file = bytesOf("MZ stub -lh5- not a header ");
    // A complete small archive with a valid header, so the search cannot simply take the first
    // header that parses.
    auto inner = lzh_test::buildArchive({[] {
        MemberPlan s;
        s.level = 0;
        s.name = "usage.txt";
        s.data = bytesOf("u");
        return s;
    }()});
    file.insert(file.end(), inner.begin(),
                inner.end());  // an archive inside the stub, as LhASfx has
    // The filler separates the inner archive from the end of the file, while the real archive runs
    // right up to it.
    file.insert(file.end(), 4000, 0x90);
    size_t real = file.size();
    MemberPlan s;
    s.level = 2;
    s.name = "payload";
    s.data = bytesOf("payload data");
    auto archive = lzh_test::buildArchive({s});
    file.insert(file.end(), archive.begin(), archive.end());
    lzh::MemorySource src(file);
    auto at = lzh::findArchiveStart(src);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, real);

    // A method id in plain text, with no header around it, must not count as an archive.
    std::vector<uint8_t> none = bytesOf("just an executable, -lh5- mentioned");
    lzh::MemorySource nsrc(none);
    EXPECT_FALSE(lzh::findArchiveStart(nsrc));
}

// Counts the seeks a search makes: each is the start of one header read (or
// of the prefix read), so they bound the work whatever the machine's speed.
class CountingSource final : public lzh::SeekableSource {
  public:
    explicit CountingSource(std::span<const uint8_t> bytes) : inner_(bytes) {}
    lzh::Expected<size_t> read(uint8_t* buf, size_t n) override { return inner_.read(buf, n); }
    lzh::Status seek(uint64_t offset) override {
        // Counted before the call is passed on, so a seek that fails is included.
        ++seeks;
        return inner_.seek(offset);
    }
    uint64_t tell() const override { return inner_.tell(); }
    uint64_t size() const override { return inner_.size(); }
    size_t seeks = 0;

  private:
    lzh::MemorySource inner_;
};

// Each of the 300 members could itself start an archive. Following the chain afresh from every one
// would take 300 + 299 + ... + 1 = 45150 header reads, so the limit of 302 seeks holds only if
// headers already read are not read again.
TEST(FindArchiveStart, ReadsEachHeaderOnceWhereEveryMemberIsACandidate) {
    constexpr size_t kMembers = 300;
    std::vector<MemberPlan> plans;
    for (size_t i = 0; i < kMembers; ++i) {
        MemberPlan m;
        m.level = 0;
        // Built piecewise: GCC 12 warns falsely (-Wrestrict) on "m" + std::string.
        m.name = std::string(1, 'm');
        m.name += std::to_string(i);
        m.name += ".txt";
        m.data = bytesOf(m.name);
        plans.push_back(m);
    }
    const std::vector<uint8_t> archive = lzh_test::buildArchive(plans);
    const std::vector<uint8_t> junk = bytesOf(std::string(3000, 'j'));
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> whole = junk, damaged = junk;
    whole.insert(whole.end(), archive.begin(), archive.end());
    // No end mark, and junk after the last member: no chain reaches the end.
    damaged.insert(damaged.end(), archive.begin(), archive.end() - 1);
    damaged.insert(damaged.end(), 2000, 'j');
    // Both files must give the same start, offset 3000. In the damaged one the search has to
    // settle for the first member although its chain breaks off in junk.
    for (const Case& c : {Case{"whole", whole}, Case{"damaged", damaged}}) {
        SCOPED_TRACE(c.what);
        CountingSource src(c.file);
        auto at = lzh::findArchiveStart(src);
        ASSERT_TRUE(at);
        EXPECT_EQ(*at, junk.size()) << "the first member starts the archive";
        // The two seeks beyond the member count leave room for the prefix read and for the read
        // after the last member, which meets the end mark or the junk.
        EXPECT_LE(src.seeks, kMembers + 2) << "a header was read more than once";
    }
}

}  // namespace
