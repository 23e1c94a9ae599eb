// test_report.cpp - the report buffer: never more than size bytes, NUL-ended,
// cut only between UTF-8 characters; names with control characters masked.
#include <gtest/gtest.h>

#include "archiver/report.h"
#include "lzh/utf8_sequence.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST(ReportBuffer, EverySmallSizeGetsAValidPrefix) {
    TempDir d;
    writeFile(d.path() / "日本語の名前.txt", sampleText(1000, 41));
    const std::string cmd =
        "a " + Q(d.str() + "/報告.LZH") + " " + Q(d.str() + "/日本語の名前.txt");
    ASSERT_EQ(Library::instance().run(cmd).code, UNLHA_OK);
    const std::string listCmd = "l " + Q(d.str() + "/報告.LZH");
    const std::string full = Library::instance().run(listCmd, 65536).report;
    ASSERT_GT(full.size(), 100u);
    for (unsigned long size = 1; size < 120; ++size) {
        std::string buf(size + 8, '#');
        ASSERT_EQ(Library::instance().unlha(nullptr, listCmd.c_str(), buf.data(), size), UNLHA_OK);
        const size_t len = buf.find('\0');
        ASSERT_LT(len, size) << size;
        EXPECT_EQ(buf.substr(size, 8), std::string(8, '#')) << "wrote past size " << size;
        const std::string got = buf.substr(0, len);
        EXPECT_TRUE(validUtf8(got)) << size;
        EXPECT_EQ(full.substr(0, len), got);
        EXPECT_GT(len + 4, size - 1) << "cut more than one character short at " << size;
    }
}

TEST(ReportText, ControlCharactersAndBrokenBytesAreMasked) {
    struct Case {
        const char* why;
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"C0 controls", "a\x1b]0;title\x07.txt", "a?]0;title?.txt"},
        {"DEL",
         "a\x7f"
         "b",
         "a?b"},
        {"plain UTF-8", "ok/日本.txt", "ok/日本.txt"},
        {"bytes that are not UTF-8",
         "\xff\xfe"
         "x",
         "??x"},
        {"C1 control",
         "c1\xc2\x9b"
         "2J",
         "c1?2J"},
        {"UTF-16 surrogate as UTF-8", "x\xed\xa0\x80", "x???"},
        {"overlong slash",
         "a\xc0\xaf"
         "b",
         "a??b"},
        {"overlong three-byte form", "\xe0\x80\xaf", "???"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "????"},
        {"sequence cut short at the end", "end\xe3\x81", "end??"},
        {"right-to-left override", "bidi\u202Etxt.exe", "bidi?txt.exe"},
        {"every embedding and override", "\u202A\u202B\u202C\u202D\u202E", "?????"},
        {"every isolate", "\u2066\u2067\u2068\u2069", "????"},
        {"neighbours of the bidi controls stay", "\u2029\u202F\u2065\u206A",
         "\u2029\u202F\u2065\u206A"},
        {"emoji", "\U0001F600.txt", "\U0001F600.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string shown = text::maskName(c.name);
        EXPECT_EQ(shown, c.shown);
        size_t i = 0;
        while (i < shown.size())
            ASSERT_TRUE(lzh::readUtf8Sequence(shown, i)) << "not strict UTF-8 at " << i;
    }
}

TEST(ReportText, NumbersAreGrouped) {
    EXPECT_EQ(archiver::groupDigits(1234567), "1,234,567");
    EXPECT_EQ(archiver::groupDigits(999), "999");
    EXPECT_EQ(archiver::ratioText(200, 50), "25.0%");
}

TEST(ReportText, ListingOfAHostileNameHasNoEscape) {
    const fs::path badterm = fs::path(TOLVEK_INTEROP_DIR) / "regression/badterm.lzh";
    if (!fs::exists(badterm)) GTEST_SKIP() << "interop archives not present";
    auto c = Library::instance().run("l " + Q(badterm.string()), 8192);
    EXPECT_EQ(c.code, UNLHA_OK) << c.report;
    EXPECT_EQ(c.report.find('\x1b'), std::string::npos);
    EXPECT_EQ(c.report.find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace archiver_test
