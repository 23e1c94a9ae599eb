// test_read_names.cpp - the reading order for names whose encoding no header
// states: UTF-8 when it validates and is not plain ASCII, then CP932, then the
// raw bytes; and UTF-16LE names with 0xFFFF as the separator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lzh/format/iconv_converter.h"
#include "lzh/format/name_codec.h"

namespace {

struct LegacyCase {
    const char* what;
    std::string raw;
    std::string utf8;
};

TEST(DecodeLegacyName, PicksTheEncodingThatFits) {
    const LegacyCase cases[] = {
        {"ASCII unchanged", "readme.txt", "readme.txt"},
        {"UTF-8 kept", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt"},
        {"CP932 converted", "\x93\xFA\x96\x7B.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt"},  // 日本
        // 表 is 0x95 0x5C in CP932: its second byte is '\' and must not split it
        {"CP932 with a 0x5C trail byte", "\x95\x5C.txt", "\xE8\xA1\xA8.txt"},
        {"half-width katakana", "\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2"},
        {"neither: raw bytes", "\x80\xFF\xFE", "\x80\xFF\xFE"},
        {"overlong UTF-8 is not UTF-8: CP932 katakana", "\xC0\xAF", "\xEF\xBE\x80\xEF\xBD\xAF"},
        {"NEC row 13: circled one", "\x87\x40", "\xE2\x91\xA0"},
        {"IBM extension: small roman one", "\xFA\x40", "\xE2\x85\xB0"},
        {"a lead byte cut off at the end: raw bytes", "\x93\xFA\x96", "\x93\xFA\x96"},
        {"a lead byte before a byte that is no trail: raw bytes", "\x93 a", "\x93 a"},
        {"a pair CP932 leaves empty: raw bytes", "\x85\x40", "\x85\x40"},
    };
    for (const auto& c : cases) EXPECT_EQ(lzh::decodeLegacyName(c.raw), c.utf8) << c.what;
}

// The table is generated from iconv: it must still say what iconv says, for
// every byte and every pair (a stale or damaged table fails here).
TEST(DecodeLegacyName, Cp932TableAgreesWithIconvEverywhere) {
    lzh::IconvConverter iconv("UTF-8", "CP932");
    ASSERT_TRUE(iconv.valid());
    auto expectAsIconv = [&](const std::string& raw) {
        const std::string expected = iconv.convert(raw).value_or(raw);
        EXPECT_EQ(lzh::decodeLegacyName(raw), expected)
            << std::hex << std::uppercase << static_cast<unsigned>(static_cast<uint8_t>(raw[0]))
            << " " << raw.size();
    };
    for (int b = 0x80; b <= 0xFF; ++b) expectAsIconv(std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            expectAsIconv({static_cast<char>(lead), static_cast<char>(trail)});
    }
}

struct Utf16Case {
    const char* what;
    std::vector<uint8_t> units;
    std::string utf8;
};

TEST(DecodeUtf16Name, LittleEndianWithSeparatorsAndBadUnits) {
    const Utf16Case cases[] = {
        {"ASCII", {'a', 0, 'b', 0}, "ab"},
        {"separator", {'d', 0, 0xFF, 0xFF, 'f', 0}, "d/f"},
        {"BMP", {0xE5, 0x65, 0x2C, 0x67}, "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"surrogate pair", {0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
        {"lone surrogate",
         {0x3D, 0xD8, 'a', 0},
         "\xEF\xBF\xBD"
         "a"},
        {"odd length", {'a', 0, 'b'}, "a\xEF\xBF\xBD"},
        {"stray bytes of a name that was not UTF-8", {0xFF, 0xDC, 0x80, 0xDC, 'x', 0}, "\xFF\x80x"},
        {"a lone surrogate below the byte escapes", {0x7F, 0xDC}, "\xEF\xBF\xBD"},
        {"empty", {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(lzh::decodeUtf16Name(c.units), c.utf8) << c.what;
}

// A CP932 0x5C trail byte never splits a name, even when an invalid byte makes
// the whole name undecodable; "\\" is a separator only where asked.
TEST(DecodeLegacyPath, SplitsOnlyAtRealSeparators) {
    struct Case {
        const char* what;
        std::string raw;
        bool backslashSeparates;
        std::string path;
    };
    const Case cases[] = {
        {"0xFF is a byte of a name (Latin-1 y-diaeresis), not a separator",
         "a\xFF"
         "b",
         true,
         "a\xFF"
         "b"},
        {"backslash where asked", "a\\b", true, "a/b"},
        {"backslash as a character", "a\\b", false, "a\\b"},
        {"CP932 trail byte", "\x95\x5C\\x", true, "\xE8\xA1\xA8/x"},
        {"CP932 trail byte beside an invalid byte", "\x95\x5C\xA0\\x", true, "\x95\x5C\xA0/x"},
        {"a lead byte before 0xFF is no character", "\x95\xFF\\x", true, "\x95\xFF/x"},
        {"UTF-8 has no trail bytes", "\xE3\x81\x82\\x", true, "\xE3\x81\x82/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lzh::decodeLegacyPath(c.raw, c.backslashSeparates), c.path) << c.what;
}

TEST(EncodeNames, BytesThatAreNotUtf8RoundTripThroughUtf16) {
    for (const std::string name : {"\xFF\xFE.txt", "\x95\x5C\xA0", "\xE6\x97\xA5\xFF"}) {
        EXPECT_EQ(lzh::decodeUtf16Name(lzh::encodeUtf16Name(name, false)), name);
        const lzh::LegacyName legacy = lzh::encodeCp932Name(name);
        EXPECT_EQ(legacy.bytes.find('\xFF'), std::string::npos) << "0xFF separates";
    }
    EXPECT_EQ(lzh::encodeCp932Name("\x95\x5C\xA0").bytes, "\x95\x5C\xA0");
    EXPECT_TRUE(lzh::encodeCp932Name("\x95\x5C\xA0").lossless);
    EXPECT_FALSE(lzh::encodeCp932Name("\xFF\xFE").lossless);
}

}  // namespace
