// test_command_line.cpp - the tokenizer and parser: the front end's exact
// lines (runs of spaces, quotes, switches anywhere) and the refusals.
#include <gtest/gtest.h>

#include "archiver/command_failure.h"
#include "archiver/command_line.h"
#include "archiver/command_table.h"

namespace archiver {
namespace {

// Each command string goes through parseCommandLine, which either returns the Options it describes
// or throws a CommandFailure. Here accepted lines are compared with the parsed fields, including
// defaults for switches left out; the other test feeds rejected lines and expects one error code
// with a message. No archive is opened: the paths are compared as plain text.
TEST(CommandLine, FrontEndLinesParseAsMeant) {
    Options s = parseCommandLine("s  -gw3 -gu1 \"/t/b c\"  \"/t/\"");
    EXPECT_EQ(s.command->letters, "s");
    EXPECT_EQ(s.paths, (std::vector<std::string>{"/t/b c", "/t/"}));
    EXPECT_EQ(s.sfxKind, sfx::SfxKind::AskWhere);
    EXPECT_TRUE(s.utf16Always);

    // Switches may stand between paths without disturbing their order: -x1 sets storePaths, -r2
    // sets recursion, and "own" is still the third path.
    Options f = parseCommandLine("a \"/p/own/own.LZH\" \"/p/\" -x1 -r2 \"own\"");
    EXPECT_EQ(f.command->letters, "a");
    EXPECT_EQ(f.paths, (std::vector<std::string>{"/p/own/own.LZH", "/p/", "own"}));
    EXPECT_TRUE(f.storePaths);
    EXPECT_EQ(f.recursion, Recursion::FilesAndFolders);

    Options g = parseCommandLine("s  -gw2 -gu1 \"/p/own/own.LZH\" -x1 -r2 \"/p/own/\"");
    EXPECT_EQ(g.sfxKind, sfx::SfxKind::Immediate);
    EXPECT_EQ(g.paths.size(), 2u);

    // A dash makes a switch only when it is unquoted and comes before a bare --, so "-dash.txt"
    // and -also-a-name both end up as paths.
    Options o = parseCommandLine("a -o7 -h0 -j3 x.lzh \"-dash.txt\" -- -also-a-name");
    EXPECT_EQ(o.method, lzh::Method::Lh7);
    EXPECT_EQ(o.headerLevel, 0);
    EXPECT_EQ(o.threads, 3u);
    EXPECT_EQ(o.level, lzh::kDefaultLevel);
    EXPECT_EQ(parseCommandLine("a --level=9 x.lzh f").level, 9);
    EXPECT_EQ(o.paths, (std::vector<std::string>{"x.lzh", "-dash.txt", "-also-a-name"}));

    Options e = parseCommandLine("e \"/a/data.LZH\" \"/a/data/\"");
    EXPECT_EQ(e.command->letters, "ex");
    EXPECT_EQ(e.headerLevel, 2);
    EXPECT_EQ(e.method, lzh::Method::Lh5);
    // Quotes group characters but do not end a word; only a space outside them does. So "x""y"
    // joins into xy, and ab"c d" becomes abc d.
    EXPECT_EQ(parseCommandLine("a \"x\"\"y\" ab\"c d\"").paths,
              (std::vector<std::string>{"xy", "abc d"}));
}

TEST(CommandLine, RefusalsAreCommandErrors) {
    // Several entries sit just outside an accepted range: --level=0 and --level=10 surround the 9
    // accepted above.
    for (const char* bad : {"",
                            "   ",
                            "z x.lzh",
                            "ab x.lzh",
                            "\"a\" x.lzh f",
                            "a x.lzh",
                            "a -z x.lzh f",
                            "a -o4 x.lzh f",
                            "a -o2 x.lzh f",
                            "a -o8 x.lzh f",
                            "a -o15 x.lzh f",
                            "a -h3 x.lzh f",
                            "a --level=0 x.lzh f",
                            "a --level=10 x.lzh f",
                            "a --level= x.lzh f",
                            "a --level x.lzh f",
                            "a -gw4 x.lzh f",
                            "a -jx x.lzh f",
                            "a \"x.lzh f",
                            "t x.lzh y",
                            "s a.lzh b/ c/",
                            "a x.lzh \"\"",
                            "a dir/ f",
                            "u --pipe - f",
                            "d --pipe - f",
                            "s --pipe -",
                            "a --text=latin1 x.lzh f"}) {
        SCOPED_TRACE(bad);
        try {
            (void)parseCommandLine(bad);
            // This failure is not thrown, so the handler below does not see it and the loop goes
            // on to the remaining lines.
            ADD_FAILURE() << "accepted";
        } catch (const CommandFailure& f) {
            EXPECT_EQ(f.code(), UNLHA_ERR_COMMAND);
            EXPECT_FALSE(f.message().empty());
        }
    }
}

}  // namespace
}  // namespace archiver
