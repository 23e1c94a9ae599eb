// test_long_reports.cpp - reports of any length at the same memory: the parts
// of a report come out in their order whatever the order they were written
// in, a report for a buffer keeps what fits and counts the rest, and a long
// one keeps its tail in a temporary file (or in memory when there is none to
// be had).
#include <gtest/gtest.h>
#include <stdlib.h>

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

}  // namespace
}  // namespace archiver_test
