// test_read_safe_path.cpp - the one road from entry name to disk path: what is
// refused (and never silently rewritten), and which link targets stay inside.
#include <gtest/gtest.h>

#include "lzh/extract/safe_path.h"

namespace {

TEST(EntryComponents, RefusesNamesThatLeaveOrAreEmpty) {
    const char* refused[] = {"",    "/etc/passwd", "../x", "a/../../x", "a/..",
                             "./a", "a/./b",       "/",    "//x"};
    for (const char* n : refused) {
        auto r = lzh::entryComponents(n);
        ASSERT_FALSE(r) << n;
        EXPECT_EQ(r.error().kind, lzh::ErrorKind::RefusedPath) << n;
    }
    auto nul = lzh::entryComponents(std::string_view("a\0b", 3));
    EXPECT_FALSE(nul);
}

TEST(EntryComponents, SplitsOrdinaryNames) {
    auto r = lzh::entryComponents("dir/sub//file.txt");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (std::vector<std::string>{"dir", "sub", "file.txt"}));
    auto dots = lzh::entryComponents("..a/b..");  // dots inside names are just names
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->size(), 2u);
}

struct LinkCase {
    const char* link;
    const char* target;
    bool inside;
};

TEST(LinkTarget, StaysInsideOnlyWhenItCannotClimbOut) {
    const LinkCase cases[] = {
        {"l", "file", true},         {"l", "sub/file", true},
        {"a/l", "../file", true},    {"a/b/l", "../../file", true},
        {"l", "../file", false},     {"a/l", "../../file", false},
        {"l", "/etc", false},        {"l", "", false},
        {"l", "x/../../etc", false},  // ".." after a name could follow another link
        {"a/l", "x/../y", false},    {"l", ".", true},
        {"etc", "../../etc", false},  // regression/symlink2.lzh
    };
    for (const auto& c : cases)
        EXPECT_EQ(lzh::linkTargetStaysInside(c.link, c.target), c.inside)
            << c.link << " -> " << c.target;
}

}  // namespace
