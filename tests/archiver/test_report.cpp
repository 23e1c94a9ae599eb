// test_report.cpp - the report buffer: never more than size bytes, NUL-ended,
// cut only between UTF-8 characters; names with control characters masked.
#include <gtest/gtest.h>

#include <regex>

#include "archiver/report.h"
#include "lzh/format/utf8_sequence.h"
#include "tests/archiver/test_support.h"
#include "tests/support/interop_corpus.h"

namespace archiver_test {
namespace {

// The lines of `text`, each with its '\n'.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // A last line without '\n' runs to the end of the text, so the pieces joined together
        // always give the text back. Empty text gives no lines at all.
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The listing is taken once in full with a large buffer, then the raw unlha call repeats it with
// each size from 1 up to the first that holds it all, and each result is checked against the full
// text.
TEST(ReportBuffer, EverySmallSizeGetsWholeLinesAndACountOfTheRest) {
    TempDir d;
    // Each kana or kanji in these names takes three bytes in UTF-8, so many of the sizes tried
    // below end in the middle of a character.
    for (int i = 0; i < 6; ++i)
        writeFile(d.path() / ("日本語の名前" + std::to_string(i) + ".txt"), sampleText(1000, 41));
    const std::string cmd = "a " + Q(d.str() + "/報告.LZH") + " " + Q(d.str() + "/") +
                            " 日本語の名前0.txt 日本語の名前1.txt 日本語の名前2.txt "
                            "日本語の名前3.txt 日本語の名前4.txt 日本語の名前5.txt";
    ASSERT_EQ(Library::instance().run(cmd).code, UNLHA_OK);
    const std::string listCmd = "l " + Q(d.str() + "/報告.LZH");
    const std::string full = Library::instance().run(listCmd, 65536).report;
    const std::vector<std::string> lines = linesOf(full);
    ASSERT_GT(lines.size(), 6u);
    bool sawCount = false;
    // The last size, full.size() + 1, is the smallest that holds the whole report and its NUL;
    // each smaller one must leave something out.
    for (unsigned long size = 1; size <= full.size() + 1; ++size) {
        SCOPED_TRACE(size);
        // Eight '#' bytes beyond size act as a guard area: a write past the end shows up as a
        // changed '#' and still stays inside buf.
        std::string buf(size + 8, '#');
        ASSERT_EQ(Library::instance().unlha(nullptr, listCmd.c_str(), buf.data(), size), UNLHA_OK);
        // With no NUL written, find returns npos and the ASSERT_LT below fails, so this also
        // proves the text is ended within size.
        const size_t len = buf.find('\0');
        ASSERT_LT(len, size);
        EXPECT_EQ(buf.substr(size, 8), std::string(8, '#')) << "wrote past size";
        const std::string got = buf.substr(0, len);
        EXPECT_TRUE(validUtf8(got));
        if (size > full.size()) {
            EXPECT_EQ(got, full);
            continue;
        }
        // Either whole lines and the count of those left out...
        const std::vector<std::string> gotLines = linesOf(got);
        // The last line received is taken to be the count, so it is not a kept line. With 10 lines
        // in full and 4 received, kept is 3 and the count must name 7.
        const size_t kept = gotLines.empty() ? 0 : gotLines.size() - 1;
        const std::string count = "…ほか " + std::to_string(lines.size() - kept) + " 件\n";
        // At least the headline must stand before the count; a count alone does not pass as this
        // form.
        if (kept >= 1 && gotLines.back() == count) {
            sawCount = true;
            EXPECT_EQ(got, full.substr(0, got.size() - count.size()) + count);
            EXPECT_EQ(full.compare(0, got.size() - count.size(), got, 0, got.size() - count.size()),
                      0);
            // ...with as many lines as fit beside their count.
            if (kept + 1 < lines.size()) {
                // Adding the next line lowers the count by one, which can also make it a digit
                // shorter (10 to 9), so the new count is built afresh. The sum is held against
                // size - 1 because one byte goes to the NUL. When only one line is left out,
                // adding it would complete the report, which is already known not to fit.
                std::string more = got.substr(0, got.size() - count.size()) + lines[kept];
                const std::string fewer =
                    "…ほか " + std::to_string(lines.size() - kept - 1) + " 件\n";
                EXPECT_GT(more.size() + fewer.size(), size - 1) << "one more line would fit";
            }
            continue;
        }
        // ...or, where not even the headline fits beside its count, a prefix cut
        // at most one character short.
        EXPECT_EQ(full.substr(0, len), got);
        // A UTF-8 character has at most four bytes, so stopping before one that does not fit
        // wastes at most three. With size 10 there is room for 9 bytes, and len must be 6 or more.
        EXPECT_GT(len + 4, size - 1) << "cut more than one character short";
        EXPECT_GT(lines[0].size() + count.size(), size - 1) << "the count would have fit";
    }
    // Without this the test would also pass if every short buffer got a plain cut and the count
    // never appeared.
    EXPECT_TRUE(sawCount);
}

TEST(ReportText, ControlCharactersAndBrokenBytesAreMasked) {
    struct Case {
        const char* why;
        std::string name;
        std::string shown;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\x7fb" would be read as one escape, not as DEL and then 'b'.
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
        // readUtf8Sequence moves i past what it has read, which is what ends the loop. ASSERT
        // leaves the test at the first failure, so the loop never relies on where i stands after
        // one.
        size_t i = 0;
        while (i < shown.size())
            ASSERT_TRUE(lzh::readUtf8Sequence(shown, i)) << "not strict UTF-8 at " << i;
    }
}

// What is left of `report` once the names it quotes are taken out.
std::string withoutNames(std::string report, const std::vector<std::string>& names) {
    // Names must not be empty: find would succeed each time, erase would remove nothing, and the
    // loop would not end.
    for (const std::string& n : names)
        for (size_t at; (at = report.find(n)) != std::string::npos;) report.erase(at, n.size());
    return report;
}

// The cases share one folder and run in order. The second fails to add to kept.LZH, and the last
// then reads that same archive.
TEST(ReportText, FailuresSayEachFactOnceInJapanese) {
    TempDir d;
    writeFile(d.path() / "a.txt", "a\n");
    const std::string kept = d.str() + "/kept.LZH";
    ASSERT_EQ(Library::instance().run("a " + Q(kept) + " " + Q(d.str() + "/a.txt")).code, UNLHA_OK);
    const std::string missing = d.str() + "/missing.txt";
    // The file name comes to 304 bytes, over the 255 that common Linux file systems allow for one
    // name.
    const std::string tooLong = d.str() + "/" + std::string(300, 'x') + ".LZH";
    struct Case {
        const char* what;
        std::string command;
        int code;
        std::vector<std::string> said;     // lines that must be there
        std::vector<std::string> notSaid;  // and what must not
        std::vector<std::string> names;    // the paths the report may quote
    };
    // The numbers in the expected details are Linux errno values: 36 is ENAMETOOLONG and 20 is
    // ENOTDIR. The latter arises because a.txt is a plain file, so no folder can be made beneath
    // it.
    const Case cases[] = {
        {"no earlier archive",
         "a " + Q(d.str() + "/new.LZH") + " " + Q(missing),
         UNLHA_ERR_NOT_FOUND,
         {"書庫は作成していません。\n"},
         {"元の書庫"},
         {missing}},
        {"an earlier archive kept",
         "a " + Q(kept) + " " + Q(missing),
         UNLHA_ERR_NOT_FOUND,
         {"書庫には何も書き込んでいません (元の書庫はそのままです)。\n"},
         {"作成していません"},
         {missing}},
        {"a name too long for the file system",
         "a " + Q(tooLong) + " " + Q(d.str() + "/a.txt"),
         UNLHA_ERR_IO,
         {"エラー: 名前が長すぎてファイルシステムに置けません: " + tooLong + "\n",
          "詳細: ファイルの情報の読み取りに失敗しました (エラー番号 36)\n"},
         {"読み書きに失敗", ".tolvek-"},
         {tooLong}},
        {"a folder in the way",
         "e " + Q(kept) + " " + Q(d.str() + "/a.txt/sub/"),
         UNLHA_ERR_IO,
         {"詳細: フォルダーの作成に失敗しました (エラー番号 20)\n"},
         {},
         {d.str() + "/a.txt/sub"}},
    };
    // The search for words at the end of the loop counts three letters in a row, so even "LZH"
    // fails when it stands outside a quoted path. A new case must therefore list in names every
    // path its report quotes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Library::instance().run(c.command, 8192);
        EXPECT_EQ(r.code, c.code) << r.report;
        for (const auto& line : c.said)
            EXPECT_NE(r.report.find(line), std::string::npos) << r.report;
        for (const auto& text : c.notSaid)
            EXPECT_EQ(r.report.find(text), std::string::npos) << r.report;
        // No system text or English word beside the names: each fact once, in Japanese.
        EXPECT_FALSE(std::regex_search(withoutNames(r.report, c.names), std::regex("[A-Za-z]{3,}")))
            << r.report;
    }
}

TEST(ReportText, NumbersAreGrouped) {
    EXPECT_EQ(archiver::groupDigits(1234567), "1,234,567");
    EXPECT_EQ(archiver::groupDigits(999), "999");
    // The second argument is taken as a share of the first: 50 of 200 is 25.0%.
    EXPECT_EQ(archiver::ratioText(200, 50), "25.0%");
}

TEST(ReportText, ListingOfAHostileNameHasNoEscape) {
    const fs::path badterm = fs::path(TOLVEK_INTEROP_DIR) / "regression/badterm.lzh";
    TOLVEK_NEEDS_INTEROP(fs::exists(badterm), badterm);
    auto c = Library::instance().run("l " + Q(badterm.string()), 8192);
    EXPECT_EQ(c.code, UNLHA_OK) << c.report;
    // ESC and BEL open and close a terminal title sequence, as in the first case of the masking
    // test; here the name comes from a real archive and goes through the whole listing.
    EXPECT_EQ(c.report.find('\x1b'), std::string::npos);
    EXPECT_EQ(c.report.find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace archiver_test
