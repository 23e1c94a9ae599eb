// test_name_forms.cpp - a name in each form LHA tools on Unix write, and back.
#include <gtest/gtest.h>

#include <string>

#include "lzh/format/name_forms.h"

namespace lzh_test {
namespace {

using lzh::NameForm;

struct FormCase {
    NameForm form;
    const char* bytes;  // "日本語.txt" in that form
};

const FormCase kForms[] = {
    {NameForm::Utf8, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt"},
    {NameForm::Cp932, "\x93\xfa\x96\x7b\x8c\xea.txt"},
    {NameForm::EucJp, "\xc6\xfc\xcb\xdc\xb8\xec.txt"},
    // CAP: each byte of the Shift_JIS at 0x80 and above as ":" and two hex digits.
    {NameForm::Cap, ":93:fa:96{:8c:ea.txt"},
};

TEST(NameForms, EachFormBothWays) {
    const std::string utf8 = kForms[0].bytes;
    for (const FormCase& c : kForms) {
        SCOPED_TRACE(static_cast<int>(c.form));
        const lzh::LegacyName written = lzh::encodeNameAs(utf8, c.form);
        EXPECT_EQ(written.bytes, c.bytes);
        EXPECT_TRUE(written.lossless);
        EXPECT_EQ(lzh::decodeNameFrom(c.bytes, c.form), utf8);
        EXPECT_EQ(lzh::decodeNameFrom("plain.txt", c.form), "plain.txt");
    }
}

TEST(NameForms, WhatAFormCannotHold) {
    // No emoji in CP932 or EUC-JP: "_" in its place, and said.
    for (NameForm f : {NameForm::Cp932, NameForm::EucJp, NameForm::Cap}) {
        const lzh::LegacyName n = lzh::encodeNameAs("a\xf0\x9f\x98\x80.txt", f);
        EXPECT_EQ(n.bytes, "a_.txt");
        EXPECT_FALSE(n.lossless);
    }
    // Bytes the form does not read stay the bytes; so does a ":" that is no escape.
    EXPECT_EQ(lzh::decodeNameFrom("\x80\xff", NameForm::EucJp), "\x80\xff");
    EXPECT_EQ(lzh::decodeNameFrom("a:zz.txt", NameForm::Cap), "a:zz.txt");
}

}  // namespace
}  // namespace lzh_test
