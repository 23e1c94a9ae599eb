// test_report_language.cpp - broken and hostile archives get a report that is
// valid UTF-8 and speaks Japanese throughout: no English words from the engine's
// details, only the names the report is about.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lzh/format/name_codec.h"
#include "tests/archiver/test_support.h"
#include "tests/support/interop_corpus.h"

namespace archiver_test {
namespace {

// Runs of four or more ASCII letters left once every allowed name is cut out:
// an English word from a detail, since the report's own words are Japanese and
// its short Latin pieces (LZH, CRC-16, -lh5-, MiB) are under four letters.
std::vector<std::string> englishWords(std::string report, const std::vector<std::string>& names) {
    // Names are cut in the order given, so a full path must come before any name that is a part of
    // it. An empty name is passed over because find would match it forever, and the space put in
    // its place keeps the letters on either side from joining into a false word.
    for (const std::string& name : names)
        for (size_t at; !name.empty() && (at = report.find(name)) != std::string::npos;)
            report.replace(at, name.size(), " ");
    std::vector<std::string> words;
    std::string run;
    // The added space ends a run that reaches the end of the report, as in the "truncated" sample
    // below.
    for (char ch : report + ' ') {
        // The cast is needed because isalpha is undefined for negative values, which the bytes of
        // Japanese text are where char is signed.
        if (std::isalpha(static_cast<unsigned char>(ch)) != 0) {
            run += ch;
            continue;
        }
        if (run.size() >= 4) words.push_back(run);
        run.clear();
    }
    return words;
}

// The checks themselves must see what they are for, or every case below passes.
TEST(ReportLanguage, TheChecksFindWhatTheyLookFor) {
    struct Words {
        const char* report;
        std::vector<std::string> names;
        std::vector<std::string> found;
    };
    // The samples cover both sides of the limit: in "(bad header)" the three letters of "bad" pass
    // and "header" is reported.
    const Words words[] = {
        {"詳細: archive ends inside member data\n",
         {},
         {"archive", "ends", "inside", "member", "data"}},
        {"詳細: 圧縮方式 -lh5- には対応していません (CRC-16, LZH)\n", {}, {}},
        {"エラー: 書庫が壊れています: /tmp/x/good.LZH\n  Hello.txt  12\n",
         {"/tmp/x/good.LZH", "Hello.txt"},
         {}},
        {"エラー: 書庫が壊れています: good.LZH (bad header)\n", {"good.LZH"}, {"header"}},
        {"詳細: 書庫の 40 バイト目のヘッダーtruncated", {}, {"truncated"}},
    };
    for (const Words& w : words) EXPECT_EQ(englishWords(w.report, w.names), w.found) << w.report;
    EXPECT_TRUE(lzh::isValidUtf8("書庫 -lh5- ok\n"));
    // In order: a three-byte sequence cut short, an overlong slash, a surrogate, a lone
    // continuation byte and a five-byte form.
    for (const char* bad : {"\xE6\x9B", "\xC0\xAF", "\xED\xA0\x80", "\x80", "\xF8\x88\x80\x80\x80"})
        EXPECT_FALSE(lzh::isValidUtf8(bad)) << "accepted bytes that are not UTF-8";
}

// What a case works on: an archive from the interop set, or one made and then
// broken by hand in folder `d`.
struct LanguageCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<fs::path(const fs::path& d)> archive;  // empty path: skip (set absent)
    const char* command;                                 // "t", "e", "p", "l" ...
    // Other runs of four letters that belong in a report go here too, such as the "UNIX" of the
    // "v" listing in Level1Checksum.
    std::vector<std::string> names;                      // member names the report may hold
    const char* says;                                    // a piece of Japanese it must hold
};

// An absent file gives an empty path, which the test body checks for before it runs any command.
fs::path regression(const char* file) {
    const fs::path p = fs::path(TOLVEK_INTEROP_DIR) / "regression" / file;
    return fs::exists(p) ? p : fs::path();
}

// `a` makes the archive from big.txt and small.txt at `level`; `breakIt` then spoils it.
fs::path madeArchive(const fs::path& d, const char* level,
                     const std::function<void(std::string&)>& breakIt) {
    writeFile(d / "big.txt", sampleText(60000, 31));
    writeFile(d / "small.txt", sampleText(400, 32));
    const fs::path a = d / "made.LZH";
    auto c =
        Library::instance().run(std::string("a ") + level + " " + Q(a.string()) + " " +
                                Q((d / "big.txt").string()) + " " + Q((d / "small.txt").string()));
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_EQ(c.code, UNLHA_OK) << c.report;
    std::string bytes = readFile(a);
    // The bytes are changed in place and may also be shortened; the result replaces the good
    // archive under the same path.
    breakIt(bytes);
    writeFile(a, bytes);
    return a;
}

size_t headerSize(const std::string& b) {  // level 2: the whole header's size
    // The size is stored low byte first: 0x90 0x01 gives 0x190, or 400. The casts keep bytes from
    // 0x80 up from turning negative. The member's data starts at this offset, which the cases
    // below use to reach it.
    return static_cast<unsigned char>(b[0]) | static_cast<unsigned char>(b[1]) << 8;
}

// Must stay above the table, which copies it: objects in one source file are initialised in the
// order they are defined.
const std::vector<std::string> kMade = {"big.txt", "small.txt"};

// The archives are given as functions because the table is built before main, while the folder
// they work in exists only during a test. In the hand-made cases, byte 1 is the header checksum at
// levels 0 and 1, and byte 20 is the header level.
const LanguageCase kLanguageCases[] = {
    {"RegressionTruncatedTest",
     [](const fs::path&) { return regression("truncated.lzh"); },
     "t",
     {},
     "項目のデータの途中で書庫が終わっています"},
    {"RegressionTruncatedExtract",
     [](const fs::path&) { return regression("truncated.lzh"); },
     "e",
     {},
     "何も展開していません"},
    {"RegressionDotDot",
     [](const fs::path&) { return regression("dotdot.lzh"); },
     "e",
     {"evil1.txt", "foo/../../evil2.txt"},
     "危険な名前のため展開しなかったもの 1 件"},
    {"RegressionSymlinkOut",
     [](const fs::path&) { return regression("symlink2.lzh"); },
     "e",
     {"passwd"},
     "危険な名前のため展開しなかったもの 1 件"},
    {"RegressionSymlinkTwice",
     [](const fs::path&) { return regression("symlink1.lzh"); },
     "e",
     {"foo.txt", "bar.txt"},
     "既存のため残したもの 1 件"},
    {"RegressionTerminalEscape",
     [](const fs::path&) { return regression("badterm.lzh"); },
     "t",
     {"malicious"},
     "すべて正常です"},
    {"RegressionAbsolutePath",
     [](const fs::path&) { return regression("abspath.lzh"); },
     "e",
     {"absolute_path.txt"},
     "相対パスにした名前があります"},
    {"HeaderCutShort",
     [](const fs::path& d) { return madeArchive(d, "", [](std::string& b) { b.resize(15); }); },
     "t",
     {},
     "詳細: ヘッダーの途中で書庫が終わっています"},
    {"HeaderCutInsideTheName",
     [](const fs::path& d) { return madeArchive(d, "", [](std::string& b) { b.resize(40); }); },
     "l",
     {},
     "詳細: ヘッダーの途中で書庫が終わっています (書庫の 0 バイト目のヘッダー)"},
    {"Level0Checksum",
     [](const fs::path& d) { return madeArchive(d, "-h0", [](std::string& b) { b[1] ^= 0x5A; }); },
     "t",
     {"small.txt"},
     "詳細: レベル 0 のヘッダーのチェックサムが合いません (書庫の 0 バイト目のヘッダー)"},
    {"Level1Checksum",
     [](const fs::path& d) { return madeArchive(d, "-h1", [](std::string& b) { b[1] ^= 0x5A; }); },
     "v",
     {"small.txt", "UNIX"},
     "詳細: レベル 1 のヘッダーのチェックサムが合いません"},
    {"Level2HeaderCrc",
     [](const fs::path& d) { return madeArchive(d, "", [](std::string& b) { b[0x22] ^= 0x20; }); },
     "e",
     {"small.txt"},
     "詳細: ヘッダーの CRC (拡張ヘッダー 0x00) が合いません"},
    {"UnknownHeaderLevel",
     [](const fs::path& d) { return madeArchive(d, "", [](std::string& b) { b[20] = 7; }); },
     "t",
     {"small.txt"},
     "詳細: 知らないヘッダーレベル 7 です"},
    {"SecondHeaderSpoilt",
     [](const fs::path& d) {
         // Starting at 10 passes over the first member's method field at offset 2, so the match is
         // the one in the second header. This relies on small.txt being stored as -lh5-.
         return madeArchive(d, "", [](std::string& b) { b[b.find("-lh5-", 10)] = 'x'; });
     },
     "t", kMade, "バイト目に項目のヘッダーがありません"},
    {"DataCut",
     [](const fs::path& d) { return madeArchive(d, "", [](std::string& b) { b.resize(3000); }); },
     "e",
     {"big.txt"},
     "項目のデータの途中で書庫が終わっています"},
    {"DataSpoilt",
     [](const fs::path& d) {
         // The damage lies in the compressed data and leaves the headers alone, so the fault can
         // only come to light while decoding.
         return madeArchive(d, "", [](std::string& b) {
             for (size_t i = 200; i < 260; ++i) b[i] ^= 0x5A;
         });
     },
     "p", kMade, "詳細: 展開したデータの CRC-16 がヘッダーの記録と合いません"},
    {"BlockWithNoSymbols",
     [](const fs::path& d) {
         // A block of -lh5- data opens with a 16-bit count of its symbols; clearing both bytes
         // makes the first block claim none.
         return madeArchive(d, "",
                            [](std::string& b) { b[headerSize(b)] = b[headerSize(b) + 1] = 0; });
     },
     "p", kMade, "詳細: 記号の数が 0 のブロックです"},
    {"CodeLengthsSpoilt",
     [](const fs::path& d) {
         // These two bytes follow the symbol count and belong to the code length table. The count
         // itself stays intact, so decoding gets as far as building the code.
         return madeArchive(d, "", [](std::string& b) {
             b[headerSize(b) + 2] ^= static_cast<char>(0xFF);
             b[headerSize(b) + 3] ^= static_cast<char>(0xFF);
         });
     },
     "p", kMade, "詳細: ハフマン符号の長さの組が多すぎて符号になりません"},
    {"NotAnArchive",
     [](const fs::path& d) {
         writeFile(d / "text.LZH", "This is plain text, not an archive at all.\n");
         return d / "text.LZH";
     },
     "t",
     {},
     "LZH 書庫ではありません"},
    {"EmptyFile",
     [](const fs::path& d) {
         // An empty file has its own message, apart from the one for a file that is not an
         // archive.
         writeFile(d / "empty.LZH", "");
         return d / "empty.LZH";
     },
     "l",
     {},
     "空のファイルです"},
};

// `p` writes what it decodes to standard output, which is the test log's.
class StdoutToNull {
  public:
    // The swap is made on the descriptor, so it catches output whether it is written through stdio
    // or straight to descriptor 1. The extra descriptor can be closed at once because dup2 has
    // made descriptor 1 a copy of it.
    StdoutToNull() : saved_(::dup(STDOUT_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    // Standard output is put back before the saved copy is closed, so the object must go out of
    // scope before anything is meant for the log again.
    ~StdoutToNull() {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    // A copy would hold the same saved descriptor, and both destructors would close it.
    StdoutToNull(const StdoutToNull&) = delete;
    StdoutToNull& operator=(const StdoutToNull&) = delete;

  private:
    int saved_;
};

class ReportLanguageCase : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ReportLanguageCase, IsValidUtf8AndHoldsNoEnglishWords) {
    const LanguageCase& c = GetParam();
    TempDir d;
    const fs::path archive = c.archive(d.path());
    TOLVEK_NEEDS_INTEROP(!archive.empty(), fs::path(TOLVEK_INTEROP_DIR) / "regression");
    const fs::path dest = d.path() / "dest";
    fs::create_directories(dest);
    std::string command = std::string(c.command) + " " + Q(archive.string());
    // Only "e" is given a destination folder. The string_view makes this a comparison of
    // characters; two const char pointers would be compared by address.
    if (std::string_view(c.command) == "e") command += " " + Q(dest.string() + "/");
    Library::Call r;
    {
        // Text already waiting in the stdio buffer must reach the log before the swap, or a later
        // flush would send it to /dev/null. The block ends before the checks, so their messages
        // are printed normally.
        std::fflush(stdout);
        StdoutToNull quiet;
        r = Library::instance().run(command, 1 << 16);
    }
    // This comes first and stops the test, because an empty report or one about some other error
    // could pass both language checks below.
    ASSERT_NE(r.report.find(c.says), std::string::npos) << r.report;
    EXPECT_TRUE(lzh::isValidUtf8(r.report)) << r.report;
    std::vector<std::string> names = c.names;
    // The two full paths go in front so that they are cut out whole before any member name could
    // remove a piece of them.
    names.insert(names.begin(), {archive.string(), dest.string()});
    EXPECT_EQ(englishWords(r.report, names), std::vector<std::string>{}) << r.report;
}

INSTANTIATE_TEST_SUITE_P(Archives, ReportLanguageCase, ::testing::ValuesIn(kLanguageCases),
                         [](const ::testing::TestParamInfo<LanguageCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace archiver_test
