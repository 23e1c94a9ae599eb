// test_extract_windows_names.cpp - the names Windows cannot hold and what the
// Windows stub writes instead: changed, never dropped, and only when needed.
#include <gtest/gtest.h>

#include "lzh/extract/windows_names.h"

namespace {

struct NameCase {
    const char* entry;
    const char* written;
};

TEST(WindowsNames, ChangesWhatWindowsRefusesOrAlters) {
    const NameCase cases[] = {
        // ":" would open a stream of the file "a"; the others Windows refuses.
        {"a:b", "a_b"},
        {"q?.txt", "q_.txt"},
        {"<>\"|*", "_____"},
        {"back\\slash", "back_slash"},  // a Unix name: "\" is a character there
        {"C:\\x", "C__x"},
        {"tab\there", "tab_here"},
        // Windows drops a trailing dot or space: "a." would land on "a".
        {"trail.", "trail_"},
        {"sp ", "sp_"},
        {"a. .", "a___"},
        {"...", "___"},
        // Device names, with or without an extension, in any letter case.
        {"CON", "_CON"},
        {"con.txt", "_con.txt"},
        {"Nul.tar.gz", "_Nul.tar.gz"},
        {"AUX", "_AUX"},
        {"prn", "_prn"},
        {"COM1", "_COM1"},
        {"lpt9.log", "_lpt9.log"},
        {"COM\xC2\xB9", "_COM\xC2\xB9"},  // COM¹: Windows counts the superscript too
        {"CON .txt", "_CON .txt"},        // the spaces before the dot are dropped first
        {"CONIN$", "_CONIN$"},
        // Bytes of no known encoding: Windows names are Unicode.
        {"bad\xFF", "bad_"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(lzh::windowsComponent(c.entry), c.written);
    }
}

TEST(WindowsNames, LeavesNamesWindowsHolds) {
    for (const char* name : {"表.txt", "a.b.c", ".profile", "CONSOLE", "COM10", "LPT", "nul_x",
                             "com0x", "a b", "한글.txt", "x.CON"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(lzh::windowsComponent(name), name);
    }
}

TEST(WindowsNames, AWholePathSaysWhetherAnyComponentChanged) {
    const std::vector<std::string> plain = {"dir", "sub", "file.txt"};
    const lzh::WindowsPath same = lzh::windowsPath(plain);
    EXPECT_FALSE(same.changed);
    EXPECT_EQ(same.components, plain);

    const lzh::WindowsPath changed = lzh::windowsPath(std::vector<std::string>{"aux", "x:y", "z"});
    EXPECT_TRUE(changed.changed);
    EXPECT_EQ(lzh::joinedPath(changed.components), "_aux/x_y/z");
}

}  // namespace
