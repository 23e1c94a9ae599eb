// test_read_names.cpp - the reading order for names whose encoding no header
// states: UTF-8 when it validates and is not plain ASCII, then CP932, then the
// raw bytes; and UTF-16LE names with 0xFFFF as the separator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lzh/name_codec.h"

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
    };
    for (const auto& c : cases) EXPECT_EQ(lzh::decodeLegacyName(c.raw), c.utf8) << c.what;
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
        {"empty", {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(lzh::decodeUtf16Name(c.units), c.utf8) << c.what;
}

}  // namespace
