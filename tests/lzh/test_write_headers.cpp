// test_write_headers.cpp - member headers as writeMemberHeader lays them out:
// the two worked examples of the format notes rebuilt field by field (the
// extension order is ours, so those are compared header by header), and the
// writer's rules: header CRC and checksums, the level-2 padding byte, 0x42 only
// from 4 GiB, UTF-16 names beyond ASCII, "_" for what CP932 lacks, directory
// and symlink entries, and the names each level must refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/format/header_writer.h"
#include "lzh/format/member.h"
#include "text/error_detail.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Exts = std::multimap<uint8_t, Bytes>;

Bytes hex(const std::string& s) {
    Bytes b;
    for (size_t i = 0; i + 1 < s.size();) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        b.push_back(static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return b;
}
Bytes str(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
uint32_t le(const Bytes& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

// The extended headers from the size field at `at` on (to the end of the
// header when end is SIZE_MAX); checks the framing.
Exts parseExts(const Bytes& h, size_t at, size_t end) {
    if (end == SIZE_MAX) end = h.size();
    Exts out;
    uint32_t size = le(h, at, 2);
    at += 2;
    while (size != 0) {
        EXPECT_GE(size, 3u);
        EXPECT_LE(at + size, end) << "ext header runs past the header";
        if (size < 3 || at + size > end) break;
        out.emplace(h[at], Bytes(h.begin() + at + 1, h.begin() + at + size - 2));
        at += size;
        size = le(h, at - 2, 2);
    }
    EXPECT_EQ(at, end) << "ext chain does not end where the header does";
    return out;
}

// The header CRC rule: CRC of the whole header with the CRC field zeroed.
bool headerCrcHolds(Bytes h, size_t crcAt) {
    const uint16_t stored = static_cast<uint16_t>(le(h, crcAt, 2));
    h[crcAt] = h[crcAt + 1] = 0;
    return lzh::crc16(h.data(), h.size()) == stored;
}

size_t crcFieldOf(const Bytes& h, size_t firstSizeAt) {
    uint32_t size = le(h, firstSizeAt, 2);
    size_t at = firstSizeAt + 2;
    while (size != 0) {
        if (h[at] == 0x00) return at + 1;
        at += size;
        size = le(h, at - 2, 2);
    }
    return 0;
}

Bytes header(const lzh::Member& m, int level, bool utf16Always = false) {
    auto h = lzh::writeMemberHeader(m, {level, utf16Always});
    EXPECT_TRUE(h.hasValue()) << (h ? "" : text::errorDetail(h.error()));
    return h ? *h : Bytes{};
}

class WriteHeaders : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);  // DOS times are local
        tzset();
    }
};

// lhasa test/archives/lha_unix114i/h2_lh5.lzh, LHa for UNIX 1.14i.
TEST_F(WriteHeaders, Level2WorkedExample) {
    const Bytes example =
        hex("3300 2d6c68352d 541b0000 ac460000 003b3d4b 20 02 3aa3 55 0500"
            "00 9810 0500  50 2481 0700  51 e803e803 0800  01 67706c2d32 0000");
    ASSERT_EQ(example.size(), 51u);
    ASSERT_TRUE(headerCrcHolds(example, 27));  // the rule reproduces its CRC 0x1098

    lzh::Member m;
    m.method = "-lh5-";
    m.packedSize = 6996;
    m.originalSize = 18092;
    m.mtime = 0x4B3D3B00;
    m.crc = 0xA33A;
    m.path = "gpl-2";
    m.unixMode = 0100444;
    m.uid = 1000;
    m.gid = 1000;
    const Bytes ours = header(m, 2);
    ASSERT_EQ(ours.size(), 51u);
    // Base header: size, method, sizes, time, 0x20, level, CRC, OS 'U'.
    EXPECT_EQ(Bytes(ours.begin(), ours.begin() + 24), Bytes(example.begin(), example.begin() + 24));
    Exts want = parseExts(example, 24, example.size());
    Exts got = parseExts(ours, 24, ours.size());
    want.erase(0x00);
    got.erase(0x00);
    EXPECT_EQ(got, want);
    EXPECT_TRUE(headerCrcHolds(ours, crcFieldOf(ours, 24)));
}

// lhasa test/archives/lha255e/subdir.lzh, LHA 2.55e (OS 'M', -lh0-).
TEST_F(WriteHeaders, Level1WorkedExample) {
    const Bytes example = hex("2224 2d6c68302d 23000000 0c000000 0000213c 20 01 09") +
                          str("HELLO.TXT") + hex("7897 4d 1200 02") + str("SUBDIR") + hex("ff") +
                          str("SUBDIR2") + hex("ff 0500 00 2901 0000");
    ASSERT_TRUE(headerCrcHolds(example, example.size() - 4));  // 0x0129

    lzh::Member m;
    m.method = "-lh0-";
    m.packedSize = 12;
    m.originalSize = 12;
    m.mtime = 1262304000;  // 2010-01-01 00:00:00
    m.crc = 0x9778;
    m.path = "SUBDIR/SUBDIR2/HELLO.TXT";
    const Bytes ours = header(m, 1);
    const size_t base = 27 + 9;  // through the first next-size field
    ASSERT_GT(ours.size(), base);
    EXPECT_EQ(ours[0], 0x22);  // H = 25 + N
    uint32_t sum = 0;
    for (size_t i = 2; i < base; ++i) sum += ours[i];
    EXPECT_EQ(ours[1], sum & 0xFF);
    // Method, original size, DOS time, 0x20, level, name, data CRC.
    EXPECT_EQ(Bytes(ours.begin() + 2, ours.begin() + 7),
              Bytes(example.begin() + 2, example.begin() + 7));
    EXPECT_EQ(Bytes(ours.begin() + 11, ours.begin() + 33),
              Bytes(example.begin() + 11, example.begin() + 33));
    EXPECT_EQ(ours[33], 'U');
    // Skip size = data + every extended header.
    EXPECT_EQ(le(ours, 7, 4), 12 + (ours.size() - base));
    Exts got = parseExts(ours, base - 2, ours.size());
    Exts want = parseExts(example, base - 2, example.size());
    EXPECT_EQ(got.find(0x02)->second, want.find(0x02)->second);
    ASSERT_EQ(got.count(0x54), 1u);  // exact UTC time beside the DOS one
    EXPECT_EQ(le(got.find(0x54)->second, 0, 4), 1262304000u);
    EXPECT_TRUE(headerCrcHolds(ours, crcFieldOf(ours, base - 2)));
}

lzh::Member file(const std::string& path, uint64_t size = 100) {
    lzh::Member m;
    m.method = "-lh5-";
    m.packedSize = size / 2;
    m.originalSize = size;
    m.mtime = 1700000000;
    m.crc = 0x1234;
    m.path = path;
    m.unixMode = 0100644;
    m.uid = 1000;
    m.gid = 100;
    return m;
}

TEST_F(WriteHeaders, Level2NeverStartsWithAZeroLengthByte) {
    // Grow the name until the header would be exactly 512 bytes long.
    bool hit = false;
    for (size_t n = 400; n < 520 && !hit; ++n) {
        const Bytes h = header(file(std::string(n, 'a')), 2);
        const uint32_t total = le(h, 0, 2);
        EXPECT_EQ(total, h.size());
        EXPECT_NE(total & 0xFF, 0u);
        if (h.size() == 513) {
            hit = true;
            EXPECT_EQ(h.back(), 0);  // the padding byte, inside the CRC
            EXPECT_TRUE(headerCrcHolds(h, crcFieldOf(h, 24)));
        }
    }
    EXPECT_TRUE(hit) << "no name length produced a padded header";
}

TEST_F(WriteHeaders, SizesFrom4GiBGoIntoExt42AtLevel2Only) {
    const uint64_t big = 5ull << 30;
    lzh::Member m = file("huge.bin", big);
    const Bytes h = header(m, 2);
    EXPECT_EQ(le(h, 7, 4), static_cast<uint32_t>(m.packedSize));  // low 32 bits
    EXPECT_EQ(le(h, 11, 4), static_cast<uint32_t>(big));
    Exts e = parseExts(h, 24, h.size());
    ASSERT_EQ(e.count(0x42), 1u);
    const Bytes& s = e.find(0x42)->second;
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(le(s, 0, 4) | uint64_t{le(s, 4, 4)} << 32, m.packedSize);
    EXPECT_EQ(le(s, 8, 4) | uint64_t{le(s, 12, 4)} << 32, big);

    EXPECT_EQ(parseExts(header(file("small.bin", 0xFFFFFFFFull), 2), 24, SIZE_MAX).count(0x42), 0u);
    for (int level : {0, 1}) {
        auto r = lzh::writeMemberHeader(m, {level, false});
        ASSERT_FALSE(r.hasValue());
        EXPECT_EQ(r.error().kind, lzh::ErrorKind::InvalidArgument);
    }
}

TEST_F(WriteHeaders, JapaneseNamesGetCp932AndUtf16) {
    const Bytes h = header(file("日本語/ファイル.txt"), 2);
    Exts e = parseExts(h, 24, h.size());
    EXPECT_EQ(e.find(0x02)->second, hex("93fa 967b 8cea ff"));  // 日本語 in CP932 + separator
    EXPECT_EQ(e.find(0x01)->second, hex("8374 8340 8343 838b") + str(".txt"));
    EXPECT_EQ(e.find(0x45)->second, hex("e565 2c67 9e8a ffff"));  // UTF-16LE + 0xFFFF
    EXPECT_EQ(e.find(0x44)->second, hex("d530 a130 a430 eb30 2e00 7400 7800 7400"));
    const Exts ascii = parseExts(header(file("plain/name.txt"), 2), 24, SIZE_MAX);
    EXPECT_EQ(ascii.count(0x44) + ascii.count(0x45), 0u);
    const Exts forced = parseExts(header(file("plain/name.txt"), 2, true), 24, SIZE_MAX);
    EXPECT_EQ(forced.count(0x44) + forced.count(0x45), 2u);
}

TEST_F(WriteHeaders, WhatCp932CannotHoldBecomesUnderscoreAndStaysInUtf16) {
    const Bytes h = header(file("caf\xC3\xA9 \xF0\x9F\x98\x80.txt"), 2);  // "café 😀.txt"
    Exts e = parseExts(h, 24, h.size());
    EXPECT_EQ(e.find(0x01)->second, str("caf_ _.txt"));
    EXPECT_EQ(e.find(0x44)->second, hex("6300 6100 6600 e900 2000 3dd8 00de 2e00 7400 7800 7400"));
}

TEST_F(WriteHeaders, DirectoriesAndSymlinks) {
    lzh::Member d = file("top/sub");
    d.method = "-lhd-";
    d.type = lzh::EntryType::Directory;
    d.packedSize = d.originalSize = 0;
    d.crc = 0;
    d.unixMode = 0755;  // type bits come from the entry type
    Exts e = parseExts(header(d, 2), 24, SIZE_MAX);
    EXPECT_EQ(e.find(0x01)->second, Bytes{});  // present and empty
    EXPECT_EQ(e.find(0x02)->second, str("top\xffsub\xff"));
    EXPECT_EQ(le(e.find(0x50)->second, 0, 2), 040755u);

    const Bytes h0 = header(d, 0);
    EXPECT_EQ(h0[19], 0x10);  // directory attribute
    EXPECT_EQ(Bytes(h0.begin() + 22, h0.begin() + 22 + h0[21]), str("top\\sub\\"));
    EXPECT_EQ(h0[0], 34 + h0[21]);  // generic fields + the 12-byte Unix area

    lzh::Member l = d;
    l.type = lzh::EntryType::Symlink;
    l.path = "top/link";
    l.linkTarget = "../target.txt";
    l.unixMode = 0777;
    e = parseExts(header(l, 2), 24, SIZE_MAX);
    // "top/link|../target.txt" split at its last "/", as LHa for UNIX stores it.
    EXPECT_EQ(e.find(0x02)->second, str("top\xfflink|..\xff"));
    EXPECT_EQ(e.find(0x01)->second, str("target.txt"));
    EXPECT_EQ(le(e.find(0x50)->second, 0, 2), 0120777u);
}

TEST_F(WriteHeaders, Level0And1KeepTheirNameLimits) {
    EXPECT_TRUE(lzh::writeMemberHeader(file(std::string(221, 'n')), {0, false}).hasValue());
    EXPECT_FALSE(lzh::writeMemberHeader(file(std::string(222, 'n')), {0, false}).hasValue());
    // Level 1: a base name beyond 230 bytes moves to ext 0x01, base field empty.
    const Bytes h1 = header(file(std::string(231, 'n')), 1);
    EXPECT_EQ(h1[21], 0);
    EXPECT_EQ(parseExts(h1, 25, h1.size()).find(0x01)->second, str(std::string(231, 'n')));
}

TEST_F(WriteHeaders, RefusesNamesNoReaderCouldPlaceSafely) {
    for (const char* bad : {"", "/etc/passwd", "a/../b", "./a", "a//b", "a/"}) {
        auto r = lzh::writeMemberHeader(file(bad), {2, false});
        ASSERT_FALSE(r.hasValue()) << bad;
        EXPECT_EQ(r.error().kind, lzh::ErrorKind::InvalidArgument) << bad;
    }
    EXPECT_FALSE(lzh::writeMemberHeader(file("x"), {3, false}).hasValue());
}

}  // namespace
