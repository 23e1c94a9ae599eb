// test_read_names.cpp - names whose encoding no header states: the CP932 and
// EUC-JP tables against iconv, the guess for one name and for a whole
// archive's (UTF-8 when it validates, then what CP932 and EUC-JP readings look
// like), the CAP form, separators, and UTF-16LE names with 0xFFFF between
// folders.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lzh/format/iconv_converter.h"
#include "lzh/format/name_codec.h"
#include "lzh/format/name_guess.h"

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
        EXPECT_EQ(lzh::decodeNameAs(raw, lzh::NameEncoding::Cp932), iconv.convert(raw))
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

// EUC-JP comes through the CP932 table: it must say what iconv's EUC-JP
// says for every two-byte character and every half-width kana. Two things
// iconv reads are left unread, as no name in EUC-JP text holds them: the
// 3-byte JIS X 0212 characters and single bytes 0x80-0xA0 (C1 controls).
TEST(DecodeLegacyName, EucJpAgreesWithIconvEverywhere) {
    lzh::IconvConverter iconv("UTF-8", "EUC-JP");
    if (!iconv.valid()) GTEST_SKIP() << "iconv has no EUC-JP here";
    auto expectAsIconv = [&](const std::string& raw) {
        EXPECT_EQ(lzh::decodeNameAs(raw, lzh::NameEncoding::EucJp), iconv.convert(raw))
            << std::hex << std::uppercase << static_cast<unsigned>(static_cast<uint8_t>(raw[0]))
            << " " << static_cast<unsigned>(static_cast<uint8_t>(raw[1]));
    };
    for (int lead = 0x8E; lead <= 0xFF; ++lead) {
        if (lead == 0x8F) lead = 0xA1;
        for (int trail = 0x00; trail <= 0xFF; ++trail)
            expectAsIconv({static_cast<char>(lead), static_cast<char>(trail)});
    }
    for (const std::string unread : {"\x8F\xB0\xA1", "\x80", "\x9F"}) {  // 丂, C1 controls
        ASSERT_TRUE(iconv.convert(unread));
        EXPECT_FALSE(lzh::decodeNameAs(unread, lzh::NameEncoding::EucJp));
    }
}

// The same bytes as each encoding the user may name; nullopt where it has no character.
TEST(DecodeLegacyName, NamedEncodingsReadOnlyTheirOwn) {
    const std::string euc = "\xC6\xFC\xCB\xDC";           // 日本 in EUC-JP
    const std::string cp932 = "\x93\xFA\x96\x7B";         // 日本 in CP932
    const std::string utf8 = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本 in UTF-8
    const std::string nihon = utf8;
    using E = lzh::NameEncoding;
    EXPECT_EQ(lzh::decodeNameAs(euc, E::EucJp), nihon);
    EXPECT_EQ(lzh::decodeNameAs(cp932, E::Cp932), nihon);
    EXPECT_EQ(lzh::decodeNameAs(utf8, E::Utf8), nihon);
    EXPECT_FALSE(lzh::decodeNameAs(cp932, E::EucJp));
    EXPECT_FALSE(lzh::decodeNameAs(euc, E::Utf8));
    EXPECT_FALSE(lzh::decodeNameAs(utf8 + "\xFF", E::Utf8));
    // Named, a name the encoding cannot read stays its bytes.
    EXPECT_EQ(lzh::decodeLegacyName(cp932, E::EucJp), cp932);
    EXPECT_EQ(lzh::decodeLegacyName(euc, E::Cp932), euc);  // C6 FC: no CP932 pair
}

struct GuessCase {
    const char* what;
    std::vector<lzh::NameSample> names;
    lzh::NameEncoding expected;
};

// EUC-JP bytes (in comments what they read as there), CP932 bytes, UTF-8 bytes.
constexpr const char* kEucNihongo = "test-tmp-\xC6\xFC\xCB\xDC\xB8\xEC.file";  // 日本語
constexpr const char* kEucShashin = "\xBC\xCC\xBF\xBF.jpg";     // 写真; CP932: ｼﾌｿｿ
constexpr const char* kEucTesuto = "\xA5\xC6\xA5\xB9\xA5\xC8";  // テスト; CP932: ･ﾆ･ｹ･ﾈ
constexpr const char* kCpData = "\xC3\xDE\xB0\xC0.txt";         // ﾃﾞｰﾀ; EUC-JP: two kanji
constexpr const char* kCpKatakana = "\xB6\xC0\xB6\xC5";         // ｶﾀｶﾅ; EUC-JP: two kanji
constexpr const char* kCpHyouji = "\x95\x5C\x8E\xA6";           // 表示, no EUC-JP
constexpr const char* kUtf8Hyouji = "\xE8\xA1\xA8\xE7\xA4\xBA.txt";  // also CP932 and EUC-JP

TEST(NameGuess, OneEncodingForAWholeArchive) {
    using E = lzh::NameEncoding;
    const GuessCase cases[] = {
        {"ASCII only: nothing to read", {{"readme.txt", 'U'}, {"a/b.c", 'M'}}, E::Cp932},
        {"valid UTF-8 beats the others it also is", {{kUtf8Hyouji, 'M'}}, E::Utf8},
        {"CP932 that EUC-JP cannot read", {{kCpHyouji, 'U'}, {"x.txt", 'U'}}, E::Cp932},
        {"EUC-JP from Unix", {{kEucNihongo, 'U'}}, E::EucJp},
        {"EUC-JP in a header without a system (level 0)", {{kEucNihongo, 0}}, E::EucJp},
        {"EUC-JP that CP932 cannot read, even from MS-DOS", {{kEucNihongo, 'M'}}, E::EucJp},
        {"EUC-JP katakana: CP932 reads half-width punctuation", {{kEucTesuto, 'M'}}, E::EucJp},
        // A tie, even from Unix, where Shift_JIS is written too: the switch is for this.
        {"kanji pairs that CP932 reads as katakana", {{kEucShashin, 'U'}}, E::Cp932},
        {"a neighbour only EUC-JP reads decides",
         {{kEucShashin, 'U'}, {kEucNihongo, 'U'}},
         E::EucJp},
        {"kanji and kana both read, the kana only as EUC-JP words",
         {{kEucShashin, 'U'}, {kEucTesuto, 'U'}},
         E::EucJp},
        {"half-width katakana with sound marks and long vowels", {{kCpData, 'U'}}, E::Cp932},
        {"half-width katakana alone, from Unix", {{kCpKatakana, 'U'}}, E::Cp932},
        {"a neighbour only CP932 reads decides", {{kCpKatakana, 'U'}, {kCpHyouji, 'U'}}, E::Cp932},
        {"no one encoding reads them all: each alone",
         {{kCpHyouji, 'M'}, {kEucNihongo, 'U'}},
         E::Auto},
        {"bytes of no encoding at all", {{"caf\xE9.txt", 'U'}}, E::Auto},
    };
    for (const GuessCase& c : cases)
        EXPECT_EQ(lzh::guessNameEncoding(c.names), c.expected) << c.what;
}

// Alone, a name is read by what reads it best; bytes that nothing reads stay.
TEST(NameGuess, ANameJudgedAlone) {
    EXPECT_EQ(lzh::decodeLegacyName(kEucNihongo),
              "test-tmp-\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.file");
    EXPECT_EQ(lzh::decodeLegacyName(kCpData),
              "\xEF\xBE\x83\xEF\xBE\x9E\xEF\xBD\xB0\xEF\xBE\x80.txt");  // ﾃﾞｰﾀ.txt
    EXPECT_EQ(lzh::decodeLegacyName("caf\xE9.txt"), "caf\xE9.txt");
}

TEST(NameGuess, TheCapFormStandsForItsBytes) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"test-tmp-:93:fa:96{:8c:ea.file", "test-tmp-\x93\xFA\x96{\x8C\xEA.file"},
        {":E6:97:A5:3a.txt", "\xE6\x97\xA5:.txt"},  // ":3a" is the colon itself
        {"a:3a.txt", std::nullopt},                 // no byte 0x80 or above: not CAP
        {"ratio:9.txt", std::nullopt},              // one digit is no escape
        {"x:zz:ff", "x:zz\xFF"},
        {"\x93\xFA:93", std::nullopt},  // not ASCII
    };
    for (const Case& c : cases) EXPECT_EQ(lzh::capUnescaped(c.name), c.bytes) << c.name;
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
        {"nor has EUC-JP", "\xC6\xFC\xCB\xDC\xB8\xEC\\x", true,
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/x"},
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
