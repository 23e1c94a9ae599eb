// test_long_reports.cpp - reports of any length at the same memory: the parts
// of a report come out in their order whatever the order they were written
// in, a report for a buffer keeps what fits and counts the rest, a long one
// keeps its tail in a temporary file (or in memory when there is none to be
// had), and a listing read header by header gives the same text through every
// entry point, a header damaged midway told above what could be read.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "archiver/report.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

// Sets an environment variable for the life of the guard.
class EnvGuard {
  public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~EnvGuard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string numbered(const char* what, int i) {
    return std::string(what) + " " + std::to_string(i) + " " + std::string(30, 'x');
}

// Fills `r` with a head line, a long part and a short one after it.
std::string fill(archiver::Report& r, int longLines) {
    archiver::ReportPart& body = r.part();
    archiver::ReportPart& tail = r.part();
    tail.line("末尾");
    std::string expected = "見出し\n";
    for (int i = 0; i < longLines; ++i) {
        body.line(numbered("行", i));
        expected += numbered("行", i) + "\n";
    }
    r.line("見出し");
    return expected + "末尾\n";
}

std::string joined(archiver::Report& r, bool* wholeLines = nullptr) {
    std::string all;
    r.readOut([&](std::string_view piece) {
        if (wholeLines && (piece.empty() || piece.back() != '\n')) *wholeLines = false;
        all.append(piece);
    });
    return all;
}

TEST(ReportParts, ComeOutHeadFirstThenInTheOrderTheyWereMade) {
    archiver::Report r;
    archiver::ReportPart& second = r.part();
    archiver::ReportPart& third = r.part();
    third.line("c");
    second.line("b1");
    r.line("a");
    second.line("b2");
    EXPECT_EQ(r.text(), "a\nb1\nb2\nc\n");
    EXPECT_EQ(r.lines(), 4u);
    EXPECT_EQ(r.bytes(), 10u);
    EXPECT_FALSE(r.empty());
    EXPECT_TRUE(archiver::Report().empty());
}

// 20,000 lines are about 900 KiB: far past what a part keeps in memory.
TEST(ReportParts, ALongPartComesBackWholeInPiecesOfWholeLines) {
    for (const char* tmp : {static_cast<const char*>(nullptr), "/nonexistent/no-such-folder"}) {
        SCOPED_TRACE(tmp ? tmp : "$TMPDIR");
        std::optional<EnvGuard> noTemp;
        if (tmp) noTemp.emplace("TMPDIR", tmp);
        archiver::Report r;
        const std::string expected = fill(r, 20000);
        bool wholeLines = true;
        EXPECT_EQ(joined(r, &wholeLines), expected);
        EXPECT_TRUE(wholeLines);
        EXPECT_EQ(r.text(), expected) << "read out twice";
        EXPECT_EQ(r.lines(), 20002u);
        EXPECT_EQ(r.bytes(), expected.size());
    }
}

// What a buffer of `size` bytes gets is the same whether the report kept all
// of itself or only that much.
TEST(ReportParts, ABoundedReportGivesTheBufferWhatTheWholeOneWould) {
    archiver::Report whole;
    const std::string text = fill(whole, 3000);
    for (unsigned long size : {1ul, 2ul, 8ul, 12ul, 40ul, 100ul, 1024ul, 65536ul, 200000ul}) {
        SCOPED_TRACE(size);
        archiver::Report bounded(size);
        fill(bounded, 3000);
        EXPECT_EQ(bounded.lines(), whole.lines());
        EXPECT_EQ(bounded.bytes(), whole.bytes());
        EXPECT_LE(bounded.first(archiver::Report::kWhole).size(), 3 * size) << "kept too much";
        std::string want(size, '#'), got(size, '#');
        archiver::copyReport(text, want.data(), size);
        archiver::copyReport(bounded, got.data(), size);
        EXPECT_EQ(got, want);
    }
}

// One archive of many members for the listings below: 3,000 files in 30
// folders, about 200 KiB of `l`.
class LongListing : public ::testing::Test {
  protected:
    static constexpr int kFiles = 3000;
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        for (int i = 0; i < kFiles; ++i)
            writeFile(dir_->path() / "in" / ("d" + std::to_string(i / 100)) /
                          ("file-with-a-long-name-" + std::to_string(i) + ".txt"),
                      std::to_string(i));
        ASSERT_EQ(tool({"a", "-r2", "-x1", "many.lzh", "in/"}, dir_->path()).status, 0);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string archive() { return (dir_->path() / "many.lzh").string(); }
    static TempDir* dir_;
};
TempDir* LongListing::dir_ = nullptr;

TEST_F(LongListing, EveryEntryPointGivesTheSameWholeListing) {
    for (const char* command : {"l", "v"}) {
        SCOPED_TRACE(command);
        const Library::Call whole = Library::instance().runArgs({command, archive()});
        ASSERT_EQ(whole.code, UNLHA_OK) << whole.report;
        // The headline and the column names, then a line for each file and folder.
        EXPECT_EQ(std::count(whole.report.begin(), whole.report.end(), '\n'), 2 + kFiles + 30);
        EXPECT_NE(whole.report.find(": " + std::to_string(kFiles + 30) + " 件"), std::string::npos);
        size_t at = 0;
        for (int i : {0, 1, 99, 100, 1500, kFiles - 1}) {
            const size_t found =
                whole.report.find("/file-with-a-long-name-" + std::to_string(i) + ".txt", at);
            ASSERT_NE(found, std::string::npos) << i << " missing or out of order";
            at = found;
        }

        const Library::Pieces pieces = Library::instance().runArgsInPieces({command, archive()});
        EXPECT_EQ(pieces.code, UNLHA_OK);
        EXPECT_TRUE(pieces.sameResultInEach);
        EXPECT_GT(pieces.pieces.size(), 1u) << "a long report comes in pieces";
        std::string fromPieces;
        for (const std::string& p : pieces.pieces) {
            ASSERT_GE(p.size(), 2u);
            EXPECT_EQ(p.substr(p.size() - 2), std::string("\n\0", 2)) << "whole lines, then NUL";
            fromPieces += p.substr(0, p.size() - 1);
        }
        EXPECT_TRUE(fromPieces == whole.report) << "the pieces differ";

        const Library::Call buffered =
            Library::instance().run(std::string(command) + " " + Q(archive()), 1 << 20);
        EXPECT_TRUE(buffered.report == whole.report) << "a 1 MiB buffer differs";
        std::string cut(1024, '#');
        archiver::copyReport(whole.report, cut.data(), cut.size());
        EXPECT_EQ(Library::instance().run(std::string(command) + " " + Q(archive())).report,
                  cut.substr(0, cut.find('\0')));

        ProcessResult shell = tool({command, archive()});
        EXPECT_EQ(shell.status, 0);
        EXPECT_TRUE(shell.out == whole.report) << "the tool differs";
        EXPECT_EQ(shell.err, "");
        ProcessResult noTemp = runProcess({"/usr/bin/env", "TMPDIR=/nonexistent/no-such-folder",
                                           TOLVEK_UNLHA_TOOL_PATH, command, archive()});
        EXPECT_TRUE(noTemp.out == whole.report) << "the tool without a temporary folder differs";
    }
}

TEST_F(LongListing, NamesChooseAmongEveryEntryAndOneThatChoosesNoneIsAnError) {
    const Library::Call one =
        Library::instance().runArgs({"l", archive(), "d7/file-with-a-long-name-777.txt"});
    ASSERT_EQ(one.code, UNLHA_OK);
    EXPECT_EQ(std::count(one.report.begin(), one.report.end(), '\n'), 3);
    EXPECT_NE(one.report.find(": 1 件"), std::string::npos) << one.report;
    const Library::Call folder = Library::instance().runArgs({"l", archive(), "d29"});
    EXPECT_NE(folder.report.find(": 101 件"), std::string::npos) << folder.report;
    const Library::Call none = Library::instance().runArgs({"l", archive(), "d7", "no-such-name"});
    EXPECT_EQ(none.code, UNLHA_ERR_NOT_FOUND);
    EXPECT_EQ(none.report.find("  "), std::string::npos) << "no member line: " << none.report;
    EXPECT_NE(none.report.find("no-such-name"), std::string::npos);
}

// The report of `words` as UnlhaArgsInPieces passes it, joined.
std::string joinedPieces(const std::vector<std::string>& words, int expectedCode) {
    const Library::Pieces pieces = Library::instance().runArgsInPieces(words);
    EXPECT_EQ(pieces.code, expectedCode);
    EXPECT_TRUE(pieces.sameResultInEach);
    std::string joined;
    for (const std::string& p : pieces.pieces) joined += p.substr(0, p.size() - 1);
    return joined;
}

size_t lineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// t and e name every entry that came out after the problems, if any: a
// second e keeps every file and names each, above the folders it made again.
TEST_F(LongListing, TestAndExtractNameEveryEntryProblemsFirst) {
    const Library::Call t = Library::instance().runArgs({"t", archive()});
    EXPECT_EQ(t.code, UNLHA_OK);
    EXPECT_TRUE(joinedPieces({"t", archive()}, UNLHA_OK) == t.report) << "pieces differ";
    EXPECT_EQ(lineCount(t.report), 2u + kFiles + 30);
    EXPECT_EQ(t.report.rfind("書庫 ", 0), 0u);

    TempDir d;
    const std::string dest = (d.path() / "out").string() + "/";
    const std::string first = joinedPieces({"e", archive(), dest}, UNLHA_OK);
    EXPECT_EQ(lineCount(first), 2u + kFiles + 30);
    EXPECT_NE(first.find("展開 " + std::to_string(kFiles + 30) + " 件"), std::string::npos);

    const Library::Call again = Library::instance().runArgs({"e", archive(), dest});
    EXPECT_EQ(again.code, UNLHA_ERR_KEPT);
    const std::string& text = again.report;
    EXPECT_EQ(lineCount(text), 2u + kFiles + 30);
    const size_t lastKept = text.rfind("file-with-a-long-name-" + std::to_string(kFiles - 1));
    const size_t firstFolder = text.find("\n  d0/\n");
    ASSERT_NE(lastKept, std::string::npos);
    ASSERT_NE(firstFolder, std::string::npos);
    EXPECT_LT(lastKept, firstFolder) << "every problem comes before what came out";
}

// A header two thirds in fails its check after thousands of lines were
// made: the report says where above every member that could be read, the
// same through every entry point, and t and e do all the rest.
TEST_F(LongListing, ADamagedHeaderMidwayIsToldAboveTheMembersRead) {
    TempDir d;
    std::string bytes = readFile(archive());
    const size_t name = bytes.find("file-with-a-long-name-2000.txt");
    ASSERT_NE(name, std::string::npos);
    bytes[name] ^= 0x20;  // the header's own CRC no longer matches
    const std::string damaged = (d.path() / "damaged.lzh").string();
    writeFile(damaged, bytes);
    for (const char* command : {"l", "v", "t"}) {
        SCOPED_TRACE(command);
        const Library::Call r = Library::instance().runArgs({command, damaged});
        EXPECT_EQ(r.code, UNLHA_ERR_BAD_ARCHIVE);
        const size_t skipped = r.report.find("バイトを読めないので飛ばしました");
        const size_t firstMember = r.report.find("file-with-a-long-name-0.txt");
        ASSERT_NE(skipped, std::string::npos) << r.report.substr(0, 400);
        ASSERT_NE(firstMember, std::string::npos);
        EXPECT_LT(skipped, firstMember) << "the damage is told first";
        EXPECT_EQ(r.report.find("file-with-a-long-name-2000.txt"), std::string::npos);
        EXPECT_NE(r.report.find("file-with-a-long-name-2001.txt"), std::string::npos);
        EXPECT_TRUE(joinedPieces({command, damaged}, UNLHA_ERR_BAD_ARCHIVE) == r.report)
            << "pieces differ";
        ProcessResult shell = tool({command, damaged});
        EXPECT_EQ(shell.status, UNLHA_ERR_BAD_ARCHIVE);
        EXPECT_EQ(shell.out, "");
        EXPECT_TRUE(shell.err == r.report) << "the tool differs";
    }
    const Library::Call e =
        Library::instance().runArgs({"e", damaged, (d.path() / "out").string() + "/"});
    EXPECT_EQ(e.code, UNLHA_ERR_BAD_ARCHIVE);
    EXPECT_TRUE(fs::exists(d.path() / "out/d20/file-with-a-long-name-2001.txt"));
    EXPECT_FALSE(fs::exists(d.path() / "out/d20/file-with-a-long-name-2000.txt"));
}

}  // namespace
}  // namespace archiver_test
