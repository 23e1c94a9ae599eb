// test_text_sink.cpp - text between a Unix system and the DOS form archives
// hold it in: each case both ways, written whole and a byte at a time, so that
// a CR or a lead byte at the end of one write meets what follows in the next.
#include <gtest/gtest.h>

#include <string>

#include "lzh/common/text_sink.h"

namespace lzh_test {
namespace {

using lzh::TextForm;
using lzh::TextWay;

std::string through(const std::string& in, TextForm form, TextWay way, bool byteByByte) {
    lzh::MemorySink out;
    lzh::TextSink text(out, form, way);
    const auto* p = reinterpret_cast<const uint8_t*>(in.data());
    if (byteByByte) {
        for (size_t i = 0; i < in.size(); ++i) EXPECT_TRUE(text.write(p + i, 1));
    } else {
        EXPECT_TRUE(text.write(p, in.size()));
    }
    EXPECT_TRUE(text.finish());
    return std::string(out.bytes.begin(), out.bytes.end());
}

struct TextCase {
    const char* name;
    TextForm form;
    std::string system;   // as the file is here
    std::string archive;  // as the archive holds it
    bool roundTrip;       // the archive's form comes back as `system`
};

const TextCase kCases[] = {
    {"LineEnds", TextForm::LineEnds, "a\nbb\n\nc", "a\r\nbb\r\n\r\nc", true},
    {"LoneCrKept", TextForm::LineEnds, "a\rb\r", "a\rb\r", true},
    {"CrLfAlreadyThereGetsAnotherCr", TextForm::LineEnds, "a\r\n", "a\r\r\n", true},
    {"BinaryUntouched", TextForm::Binary, "a\r\n\n\xb4\xc1", "a\r\n\n\xb4\xc1", true},
    {"KanjiEucToSjis", TextForm::EucJpText, "\xb4\xc1\xbb\xfa\n", "\x8a\xbf\x8e\x9a\r\n", true},
    {"FirstAndLastRows", TextForm::EucJpText, "\xa1\xa1\xf4\xa6\xfe\xfe",
     "\x81\x40\xea\xa4\xef\xfc", true},
    {"HalfWidthKana", TextForm::EucJpText, "\x8e\xb1\x8e\xdf", "\xb1\xdf", true},
    {"AsciiAmongKanji", TextForm::EucJpText, "A\xa4\xa2Z", "A\x82\xa0Z", true},
    // What has no counterpart passes as it is.
    {"LoneLeadByteAtEnd", TextForm::EucJpText, "a\xb4", "a\xb4", false},
    {"JisX0212Passes", TextForm::EucJpText, "\x8f\xb0\xa1", "\x8f\xb0\xa1", false},
};

class TextSinkCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextSinkCases, BothWaysWholeAndByteByByte) {
    const TextCase& c = GetParam();
    for (bool bytewise : {false, true}) {
        SCOPED_TRACE(bytewise ? "byte by byte" : "whole");
        EXPECT_EQ(through(c.system, c.form, TextWay::IntoArchive, bytewise), c.archive);
        if (c.roundTrip) {
            EXPECT_EQ(through(c.archive, c.form, TextWay::OutOfArchive, bytewise), c.system);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextSinkCases, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Out of an archive, Shift_JIS that EUC-JP has no place for stays as it is.
TEST(TextSink, UserDefinedShiftJisAndStrayTrailBytesPass) {
    EXPECT_EQ(through("\xf0\x40", TextForm::EucJpText, TextWay::OutOfArchive, false), "\xf0\x40");
    EXPECT_EQ(through("\x81\r\n", TextForm::EucJpText, TextWay::OutOfArchive, true), "\x81\n");
}

}  // namespace
}  // namespace lzh_test
