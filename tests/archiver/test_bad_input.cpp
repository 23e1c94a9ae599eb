// test_bad_input.cpp - every refusal: a clear report, a non-zero result, and the
// folder exactly as it was (nothing written, nothing lost).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/archiver/test_support.h"
#include "tests/support/interop_corpus.h"

namespace archiver_test {
namespace {

struct BadCase {
    const char* name;
    // Builds the command in folder `d` (which holds f.txt, good.LZH and notlzh.LZH).
    std::function<std::string(const std::string& d)> command;
    int code;
    const char* mentions;  // a piece the report must hold
};

void prepare(const fs::path& d) {
    writeFile(d / "f.txt", sampleText(2000, 21));
    writeFile(d / "big.txt", sampleText(200000, 22));
    writeFile(d / "notlzh.LZH", "This is plain text, not an archive at all.\n");
    auto c = Library::instance().run("a " + Q((d / "good.LZH").string()) + " " +
                                     Q((d / "big.txt").string()));
    ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    std::string good = readFile(d / "good.LZH");
    writeFile(d / "cut.LZH", good.substr(0, good.size() / 2));
}

const BadCase kCases[] = {
    {"UnknownCommand",
     [](const std::string& d) { return "q " + Q(d + "/x.LZH") + " " + Q(d + "/f.txt"); },
     UNLHA_ERR_COMMAND, "知らないコマンド"},
    {"UnknownSwitch",
     [](const std::string& d) { return "a -z9 " + Q(d + "/x.LZH") + " " + Q(d + "/f.txt"); },
     UNLHA_ERR_COMMAND, "-z9"},
    {"SwitchOutOfRange",
     [](const std::string& d) { return "a -o8 " + Q(d + "/x.LZH") + " " + Q(d + "/f.txt"); },
     UNLHA_ERR_COMMAND, "-o8"},
    {"UnbalancedQuote",
     [](const std::string& d) { return "a " + Q(d + "/x.LZH") + " \"" + d + "/f.txt"; },
     UNLHA_ERR_COMMAND, "引用符"},
    {"EmptyLine", [](const std::string&) { return std::string("   "); }, UNLHA_ERR_COMMAND,
     "コマンド"},
    {"MissingFileArgument", [](const std::string& d) { return "a " + Q(d + "/x.LZH"); },
     UNLHA_ERR_COMMAND, "x.LZH"},
    {"MissingArchiveArgument", [](const std::string&) { return std::string("e -x1"); },
     UNLHA_ERR_COMMAND, "書庫"},
    {"TooManyArgumentsForTest",
     [](const std::string& d) { return "t " + Q(d + "/good.LZH") + " extra"; }, UNLHA_ERR_COMMAND,
     "extra"},
    {"ListOfANameNotInTheArchive",
     [](const std::string& d) { return "l " + Q(d + "/good.LZH") + " extra"; }, UNLHA_ERR_NOT_FOUND,
     "extra"},
    {"MissingFile",
     [](const std::string& d) { return "a " + Q(d + "/x.LZH") + " " + Q(d + "/nothing.txt"); },
     UNLHA_ERR_NOT_FOUND, "nothing.txt"},
    {"OneMissingAmongMany",
     [](const std::string& d) {
         return "a -gu1 " + Q(d + "/x") + " " + Q(d) + " " + Q("f.txt") + " " + Q("gone.txt");
     },
     UNLHA_ERR_NOT_FOUND, "gone.txt"},
    {"FolderWithoutRecursion",
     [](const std::string& d) { return "a " + Q(d + "/x.LZH") + " " + Q(d); }, UNLHA_ERR_COMMAND,
     "-r2"},
    {"ArchiveInMissingFolder",
     [](const std::string& d) { return "a " + Q(d + "/no/such/x.LZH") + " " + Q(d + "/f.txt"); },
     UNLHA_ERR_NOT_FOUND, "no/such"},
    {"AddToNonArchive",
     [](const std::string& d) { return "a " + Q(d + "/notlzh.LZH") + " " + Q(d + "/f.txt"); },
     UNLHA_ERR_BAD_ARCHIVE, "notlzh.LZH"},
    {"ExtractNonArchive",
     [](const std::string& d) { return "e " + Q(d + "/notlzh.LZH") + " " + Q(d + "/out/"); },
     UNLHA_ERR_BAD_ARCHIVE, "LZH 書庫ではありません"},
    {"ExtractMissingArchive",
     [](const std::string& d) { return "e " + Q(d + "/none.LZH") + " " + Q(d + "/out/"); },
     UNLHA_ERR_NOT_FOUND, "none.LZH"},
    {"ExtractTruncated",
     [](const std::string& d) { return "e " + Q(d + "/cut.LZH") + " " + Q(d + "/out/"); },
     UNLHA_ERR_BAD_ARCHIVE, "cut.LZH"},
    {"TestTruncated", [](const std::string& d) { return "t " + Q(d + "/cut.LZH"); },
     UNLHA_ERR_BAD_ARCHIVE, "cut.LZH"},
    {"ListNonArchive", [](const std::string& d) { return "l " + Q(d + "/notlzh.LZH"); },
     UNLHA_ERR_BAD_ARCHIVE, "notlzh.LZH"},
    {"AddToTruncated",
     [](const std::string& d) { return "a " + Q(d + "/cut.LZH") + " " + Q(d + "/f.txt"); },
     UNLHA_ERR_BAD_ARCHIVE, "cut.LZH"},
    {"SfxOfNonArchive",
     [](const std::string& d) { return "s  -gw3 -gu1 " + Q(d + "/notlzh.LZH") + " " + Q(d + "/"); },
     UNLHA_ERR_BAD_ARCHIVE, "notlzh.LZH"},
    {"SfxOfMissingArchive",
     [](const std::string& d) { return "s  -gw2 -gu1 " + Q(d + "/none") + " " + Q(d + "/"); },
     UNLHA_ERR_NOT_FOUND, "none.LZH"},
    {"SfxIntoMissingFolder",
     [](const std::string& d) {
         return "s  -gw2 -gu1 " + Q(d + "/good.LZH") + " " + Q(d + "/nowhere/");
     },
     UNLHA_ERR_NOT_FOUND, "nowhere"},
    {"DotDotStoredPath",
     [](const std::string& d) {
         return "a -x1 " + Q(d + "/x.LZH") + " " + Q(d + "/") + " " + Q("../f.txt");
     },
     UNLHA_ERR_COMMAND, ".."},
    {"SameNameTwice",
     [](const std::string& d) {
         return "a " + Q(d + "/x.LZH") + " " + Q(d + "/f.txt") + " " + Q(d + "/./f.txt");
     },
     UNLHA_ERR_COMMAND, "詳細: 格納する名前: f.txt"},
    {"ExtractOntoPlainFile",
     [](const std::string& d) { return "e " + Q(d + "/good.LZH") + " " + Q(d + "/f.txt/"); },
     UNLHA_ERR_IO, "フォルダーではありません"},
    {"ExtractIntoMissingParent",
     [](const std::string& d) { return "e " + Q(d + "/good.LZH") + " " + Q(d + "/no/dest/"); },
     UNLHA_ERR_NOT_FOUND, "親がありません"},
    {"ExtractUnknownMember",
     [](const std::string& d) {
         return "e " + Q(d + "/good.LZH") + " " + Q(d + "/out/") + " " + Q("nope.txt");
     },
     UNLHA_ERR_NOT_FOUND, "nope.txt"},
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, IsRefusedWithAReportAndChangesNothing) {
    const BadCase& bc = GetParam();
    TempDir d;
    prepare(d.path());
    const Tree before = snapshot(d.path());
    auto c = Library::instance().run(bc.command(d.str()));
    EXPECT_EQ(c.code, bc.code) << c.report;
    EXPECT_NE(c.report.find("エラー"), std::string::npos) << c.report;
    EXPECT_NE(c.report.find(bc.mentions), std::string::npos) << c.report;
    EXPECT_EQ(snapshot(d.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(BadInputEntry, NullCommandAndTinyBuffersAreSafe) {
    char buf[64];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(Library::instance().unlha(nullptr, nullptr, buf, sizeof buf), UNLHA_ERR_COMMAND);
    EXPECT_NE(std::strstr(buf, "エラー"), nullptr);
    // A null buffer or a zero size writes nothing and still runs safely.
    EXPECT_EQ(Library::instance().unlha(nullptr, "q", nullptr, 1024), UNLHA_ERR_COMMAND);
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(Library::instance().unlha(nullptr, "q", buf, 0), UNLHA_ERR_COMMAND);
    EXPECT_EQ(buf[0], 'x');
}

// Hostile archives from other tools (read in place; skipped when absent).
TEST(BadInputEntry, HostileNamesAreRefusedAndNothingLandsOutside) {
    const fs::path regression = fs::path(TOLVEK_INTEROP_DIR) / "regression";
    TOLVEK_NEEDS_INTEROP(fs::exists(regression / "abspath.lzh"), regression);
    struct Hostile {
        const char* name;
        bool namedOutside;  // refused as a name leaving the folder (not just a link trick)
    };
    for (const Hostile h : {Hostile{"dotdot.lzh", true}, Hostile{"symlink1.lzh", false},
                            Hostile{"symlink2.lzh", false}, Hostile{"symlink3.lzh", false}}) {
        const char* name = h.name;
        if (!fs::exists(regression / name)) continue;
        SCOPED_TRACE(name);
        TempDir d;
        fs::create_directories(d.path() / "dest");
        auto c = Library::instance().run("e " + Q((regression / name).string()) + " " +
                                         Q(d.str() + "/dest/"));
        EXPECT_NE(c.code, UNLHA_OK) << c.report;
        if (h.namedOutside) {
            EXPECT_EQ(c.code, UNLHA_ERR_REFUSED);
            EXPECT_NE(c.report.find("展開先の外"), std::string::npos) << c.report;
        }
        // Nothing beside dest/, and nothing inside it leads out.
        for (const auto& e : fs::directory_iterator(d.path()))
            EXPECT_EQ(e.path().filename(), "dest");
        for (const auto& e : fs::recursive_directory_iterator(d.path() / "dest")) {
            if (!e.is_symlink()) continue;
            fs::path target = fs::read_symlink(e.path());
            EXPECT_FALSE(target.is_absolute()) << e.path();
        }
    }
}

// An absolute name lands inside the destination, and the report says once that
// names were made relative.
TEST(BadInputEntry, AbsoluteNamesAreExtractedInsideAndSaidSo) {
    const fs::path abspath = fs::path(TOLVEK_INTEROP_DIR) / "regression/abspath.lzh";
    TOLVEK_NEEDS_INTEROP(fs::exists(abspath), abspath);
    TempDir d;
    auto c = Library::instance().run("e " + Q(abspath.string()) + " " + Q(d.str() + "/dest/"));
    EXPECT_EQ(c.code, UNLHA_OK) << c.report;
    EXPECT_TRUE(fs::is_regular_file(d.path() / "dest/tmp/absolute_path.txt"));
    const std::string note =
        "先頭の区切りやドライブを取り除き、展開先からの相対パスにした名前があります。";
    const size_t at = c.report.find(note);
    EXPECT_NE(at, std::string::npos) << c.report;
    EXPECT_EQ(c.report.find(note, at + 1), std::string::npos) << "said more than once";
    EXPECT_NE(c.report.find("tmp/absolute_path.txt"), std::string::npos) << c.report;
    for (const auto& e : fs::directory_iterator(d.path())) EXPECT_EQ(e.path().filename(), "dest");
}

}  // namespace
}  // namespace archiver_test
