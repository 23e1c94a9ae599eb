// test_lha_commands.cpp - the commands and switches people who know lha type:
// v, p, d, u; -q, -f, -w=DIR; member names with * and ?; the second word of e/x
// as destination only when it ends in "/". Through the parser, the real
// libunlha32.so and the unlha tool, on real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <set>

#include "archiver/command_failure.h"
#include "archiver/command_line.h"
#include "archiver/command_table.h"
#include "archiver/member_selection.h"
#include "lzh/common/crc16.h"
#include "tests/archiver/test_support.h"
#include "tests/support/interop_corpus.h"

namespace archiver_test {
namespace {

// Splits text at each newline and keeps blank lines in the middle, but a newline at the very end
// adds no empty last element: "a\n\nb\n" gives "a", "" and "b". Tests that count the lines of a
// report rely on this.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // A last line with no newline runs to the end of the text; `at` then becomes size + 1,
        // which ends the loop.
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The listing lines of `l` or `v` after the two heading lines: each ends in a name.
std::vector<std::string> listedNames(const std::string& report) {
    std::vector<std::string> names;
    std::vector<std::string> all = lines(report);
    // Columns are parted by two spaces, so the name is what follows the last such pair: "...
    // -lh0-  perm.txt" gives "perm.txt". A name with single spaces comes out whole, one with two
    // spaces in a row would be cut.
    for (size_t i = 2; i < all.size(); ++i) names.push_back(all[i].substr(all[i].rfind("  ") + 2));
    return names;
}

// An archive of a small tree, stored with paths:
//   a.txt, b.md, docs/ (folder), docs/c.txt, docs/deep/d.txt
class Fixture : public testing::Test {
  protected:
    // Runs before each test on a new folder, so a test may change or empty the archive without
    // touching the others. The "/" after src makes the stored names start below it: "docs/c.txt",
    // not "src/docs/c.txt".
    void SetUp() override {
        writeFile(d.path() / "src/a.txt", "alpha\n");
        writeFile(d.path() / "src/b.md", "bravo\n");
        writeFile(d.path() / "src/docs/c.txt", "charlie\n");
        writeFile(d.path() / "src/docs/deep/d.txt", "delta\n");
        archive = d.str() + "/x.LZH";
        auto c = lib().run("a -x1 -r2 " + Q(archive) + " " + Q(d.str() + "/src/"));
        // A fatal failure here makes GoogleTest skip the test's body, so no test runs on an
        // archive that was not made.
        ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    }
    static const Library& lib() { return Library::instance(); }
    std::vector<std::string> members() const { return engineNames(archive); }

    TempDir d;
    std::string archive;
};

// Each row is checked on every field, so one that leaves out quiet or overwrite also proves that
// nothing turned them on. "out/" is the destination only as the second word: as the third it stays
// a member, and with -w= so does "docs/" in second place.
TEST(LhaCommandLine, NewCommandsSwitchesAndTheDestinationRule) {
    const struct {
        const char* line;
        std::string_view command;  // its letters in the command table
        std::vector<std::string> paths;
        std::string destination;
        bool quiet = false;
        bool overwrite = false;
    } rows[] = {
        {"e x.lzh a.txt", "ex", {"x.lzh", "a.txt"}, ""},
        {"x x.lzh out/ a.txt", "ex", {"x.lzh", "a.txt"}, "out/"},
        {"e x.lzh a.txt out/", "ex", {"x.lzh", "a.txt", "out/"}, ""},
        {"e -w=out x.lzh docs/", "ex", {"x.lzh", "docs/"}, "out"},
        {"e x.lzh -w=/t/out *.txt", "ex", {"x.lzh", "*.txt"}, "/t/out"},
        {"e -f -q x.lzh", "ex", {"x.lzh"}, "", true, true},
        {"a -w=out x.lzh f", "a", {"x.lzh", "f"}, ""},  // means nothing to a
        {"u x.lzh f", "u", {"x.lzh", "f"}, ""},
        {"p x.lzh a.txt b/", "p", {"x.lzh", "a.txt", "b/"}, ""},
        {"v x.lzh", "v", {"x.lzh"}, ""},
        {"l x.lzh *.txt a?", "l", {"x.lzh", "*.txt", "a?"}, ""},
        {"d -q x.lzh a.txt", "d", {"x.lzh", "a.txt"}, "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        archiver::Options o = archiver::parseCommandLine(row.line);
        EXPECT_EQ(o.command->letters, row.command);
        EXPECT_EQ(o.paths, row.paths);
        EXPECT_EQ(o.destination, row.destination);
        EXPECT_EQ(o.quiet, row.quiet);
        EXPECT_EQ(o.overwrite, row.overwrite);
    }
    // From a shell, one argument holds the spaces; in a library line a quoted
    // word is never a switch, so there the destination is the "dir/" word.
    archiver::Options spaced = archiver::parseTokens({{"e"}, {"-w=/t/out dir"}, {"x.lzh"}});
    EXPECT_EQ(spaced.destination, "/t/out dir");
    EXPECT_EQ(spaced.paths, std::vector<std::string>{"x.lzh"});
    // Each line breaks one rule: no member for d, an empty -w=, a value after -q, a capital -F, no
    // file for u, a member name for t, and no archive for v and p.
    for (const char* bad : {"d x.lzh", "e -w= x.lzh", "e -q1 x.lzh", "e -F x.lzh", "u x.lzh",
                            "t x.lzh a.txt", "v", "p"}) {
        SCOPED_TRACE(bad);
        try {
            (void)archiver::parseCommandLine(bad);
            // Reached only when the parser returned without throwing. An exception of another type
            // is not caught below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const archiver::CommandFailure& f) {
            EXPECT_EQ(f.code(), UNLHA_ERR_COMMAND);
        }
    }
}

// `*` takes any run of characters, an empty one and "/" included; `?` takes exactly one, so
// "a?txt" (five characters) cannot match "a..txt" (six). Brackets are plain characters. "*a*a*a*a"
// needs four a's and "banana" has three, which a matcher must find out by giving up every earlier
// choice.
TEST(MemberPatterns, StarAndQuestionMarkMatchTheWholeStoredPath) {
    const struct {
        const char* pattern;
        const char* path;
        bool matches;
    } rows[] = {
        {"*.txt", "a.txt", true},
        {"*.txt", "docs/deep/d.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"a?txt", "a.txt", true},
        {"a?txt", "a..txt", false},
        {"?", "", false},
        {"*", "", true},
        {"docs/*", "docs/c.txt", true},
        {"*/c.*", "docs/c.txt", true},
        {"*a*a*", "banana", true},
        {"*a*a*a*a", "banana", false},
        {"a.txt", "a.txt", true},
        {"[ab].txt", "a.txt", false},
        {"**x", "yyx", true},
        {"d*/*/d.txt", "docs/deep/d.txt", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(archiver::matchesPattern(row.pattern, row.path), row.matches)
            << row.pattern << " against " << row.path;
}

// Each row goes to both `l` and `e`, which must choose the same members. The result follows the
// archive's order, not that of the names: "?.md" before "a.txt" still gives a.txt first. A name
// that hits a folder brings all that is below it, so "d*p" takes docs/deep/d.txt through
// docs/deep, though the pattern does not match that path itself.
TEST_F(Fixture, NamesAndPatternsChooseMembersForListAndExtract) {
    const struct {
        std::vector<std::string> names;
        std::vector<std::string> chosen;  // in archive order
    } rows[] = {
        {{}, {"a.txt", "b.md", "docs/", "docs/c.txt", "docs/deep/", "docs/deep/d.txt"}},
        {{"*.txt"}, {"a.txt", "docs/c.txt", "docs/deep/d.txt"}},
        {{"docs"}, {"docs/", "docs/c.txt", "docs/deep/", "docs/deep/d.txt"}},
        {{"docs/deep/"}, {"docs/deep/", "docs/deep/d.txt"}},
        {{"?.md", "a.txt"}, {"a.txt", "b.md"}},
        {{"d*p"}, {"docs/deep/", "docs/deep/d.txt"}},
    };
    for (const auto& row : rows) {
        std::string names, label;
        // Each name brings its own leading space, so a row without names adds nothing to the
        // command line and means the whole archive.
        for (const auto& n : row.names) names += " " + Q(n), label += n + " ";
        SCOPED_TRACE(label);
        auto l = lib().run("l " + Q(archive) + names);
        ASSERT_EQ(l.code, UNLHA_OK) << l.report;
        EXPECT_EQ(listedNames(l.report), row.chosen);

        const fs::path out = d.path() / "out";
        // Files from the row before would count as extracted here, and those chosen again would be
        // kept, which makes the result UNLHA_ERR_KEPT instead of UNLHA_OK.
        fs::remove_all(out);
        auto e = lib().run("e " + Q(archive) + " " + Q(out.string() + "/") + names);
        ASSERT_EQ(e.code, UNLHA_OK) << e.report;
        std::vector<std::string> extracted;
        for (const auto& [path, entry] : snapshot(out)) extracted.push_back(path);
        std::set<std::string> expected;  // with the folders that hold them
        for (std::string c : row.chosen) {
            // The listing ends a folder's name in "/", the snapshot does not. Left on, the slash
            // would put both "docs" and "docs/" into the set.
            if (c.back() == '/') c.pop_back();
            // Adds every folder above the member: docs/deep/d.txt gives "docs" and "docs/deep",
            // then itself after the loop. The set drops repeats and sorts, and the comparison
            // needs the snapshot's paths in that same order.
            for (size_t slash = c.find('/'); slash != std::string::npos;
                 slash = c.find('/', slash + 1))
                expected.insert(c.substr(0, slash));
            expected.insert(c);
        }
        EXPECT_EQ(extracted, std::vector<std::string>(expected.begin(), expected.end()));
    }
    // One pattern matches and the other does not: that alone makes the result UNLHA_ERR_NOT_FOUND,
    // and the report names the pattern that found nothing. For `d` the unchanged bytes matter
    // most, since the members that "*.txt" matches must not be deleted either.
    for (const char* command : {"l", "v", "e", "p", "d"}) {
        SCOPED_TRACE(command);
        const std::string before = readFile(archive);
        auto c = lib().run(std::string(command) + " " + Q(archive) + " " + Q("*.txt") + " " +
                           Q("nothing*"));
        EXPECT_EQ(c.code, UNLHA_ERR_NOT_FOUND);
        EXPECT_NE(c.report.find("nothing*"), std::string::npos) << c.report;
        EXPECT_EQ(readFile(archive), before);
    }
}

// The second word is a member unless it ends in "/"; -w= names the destination
// and leaves every word a member; -f replaces what is there.
TEST_F(Fixture, ExtractionDestinationAndOverwrite) {
    const fs::path w = d.path() / "work";
    fs::create_directories(w);
    const std::string x = Q(archive);
    // With no destination the member goes to the tool's working folder, which is why each call
    // here runs in `w`. The snapshot comparison also shows that nothing else was written.
    auto one = tool({"e", archive, "a.txt"}, w);
    ASSERT_EQ(one.status, UNLHA_OK) << one.err;
    EXPECT_EQ(snapshot(w), (Tree{{"a.txt", fileEntry("alpha\n")}}));

    auto into = tool({"x", archive, "out/", "docs/c.txt"}, w);
    ASSERT_EQ(into.status, UNLHA_OK) << into.err;
    EXPECT_EQ(readFile(w / "out/docs/c.txt"), "charlie\n");

    // The value of -w= needs no "/" at its end, and the folder need not exist beforehand.
    auto named = tool({"e", "-w=elsewhere", archive, "b.md"}, w);
    ASSERT_EQ(named.status, UNLHA_OK) << named.err;
    EXPECT_EQ(readFile(w / "elsewhere/b.md"), "bravo\n");

    // Other contents than the member's, so that a kept file and a replaced one can be told apart.
    writeFile(w / "a.txt", "mine\n");
    auto kept = tool({"e", archive, "a.txt"}, w);
    EXPECT_EQ(kept.status, UNLHA_ERR_KEPT);
    EXPECT_EQ(readFile(w / "a.txt"), "mine\n");

    auto replaced = tool({"e", "-f", archive, "a.txt"}, w);
    EXPECT_EQ(replaced.status, UNLHA_OK) << replaced.err;
    EXPECT_EQ(readFile(w / "a.txt"), "alpha\n");
    EXPECT_TRUE(tempLeftovers(w).empty());

    // A folder where a file would go stays a folder, -f or not.
    fs::create_directories(w / "f/b.md");
    auto folder = tool({"e", "-f", "-w=f", archive, "b.md"}, w);
    EXPECT_EQ(folder.status, UNLHA_ERR_KEPT);
    EXPECT_TRUE(fs::is_directory(w / "f/b.md"));
}

TEST_F(Fixture, VerboseListShowsPermissionsCrcLevelSystemAndExactTime) {
    const fs::path f = d.path() / "v/perm.txt";
    writeFile(f, "verbose\n");
    // Set outright, because the mode of a newly written file depends on the umask of whoever runs
    // the test.
    ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
    const struct timespec when[2] = {{981173106, 0}, {981173106, 0}};  // 2001-02-03 04:05:06 UTC
    ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), when, 0), 0);
    const std::string v1 = d.str() + "/v1.LZH";
    ASSERT_EQ(lib().run("a -h1 " + Q(v1) + " " + Q(f.string())).code, UNLHA_OK);

    auto v = lib().run("v " + Q(v1));
    ASSERT_EQ(v.code, UNLHA_OK) << v.report;
    const std::string text = "verbose\n";
    char crc[8];
    // The CRC is that of the member's own eight bytes, printed as four capital hex digits with
    // leading zeros.
    std::snprintf(crc, sizeof crc, "%04X",
                  lzh::crc16(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    const std::vector<std::string> all = lines(v.report);
    ASSERT_EQ(all.size(), 3u) << v.report;
    // The whole line is compared, column widths included. The 1 after the CRC is the header level
    // that -h1 asked for; eight bytes stored as they are give 8, 8 and 100.0%; without -x1 the
    // name has no folder.
    EXPECT_EQ(all[2], std::string("  -rw-r-----  ") + crc +
                          "  1  UNIX  2001-02-03 04:05:06  8  8  100.0%  -lh0-  perm.txt");

    // Written by the DOS tool: no Unix permissions, its attributes instead.
    const fs::path dos = fs::path(TOLVEK_INTEROP_DIR) / "lha255e/lh0.lzh";
    EXPECT_TRUE(fs::exists(dos) || !tests_support::interopRequired())
        << "the interop corpus is missing: " << dos;
    if (fs::exists(dos)) {
        auto fromDos = lib().run("v " + Q(dos.string()));
        ASSERT_EQ(fromDos.code, UNLHA_OK) << fromDos.report;
        EXPECT_NE(fromDos.report.find("  [DOS 0x20]  B6D5  1  MS-DOS  "), std::string::npos)
            << fromDos.report;
    }

    // This archive was made without -h, and its members are listed with level 2.
    auto tree = lib().run("v " + Q(archive) + " docs");
    ASSERT_EQ(tree.code, UNLHA_OK);
    EXPECT_NE(tree.report.find("  drwx"), std::string::npos) << tree.report;
    EXPECT_NE(tree.report.find("  ----  2  UNIX  "), std::string::npos) << "a folder has no CRC";
}

TEST_F(Fixture, DeleteRemovesTheChosenAndCopiesTheRestUnchanged) {
    // A quoted folder name takes the folder and what is in it: docs/deep/, docs/deep/d.txt and
    // b.md make the three that the report counts.
    auto c = lib().run("d " + Q(archive) + " " + Q("docs/deep") + " b.md");
    ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    EXPECT_NE(c.report.find("3 件を削除しました"), std::string::npos) << c.report;
    EXPECT_EQ(members(), (std::vector<std::string>{"a.txt", "docs/", "docs/c.txt"}));
    EXPECT_TRUE(tempLeftovers(d.path()).empty());
    auto t = lib().run("t " + Q(archive));
    EXPECT_EQ(t.code, UNLHA_OK) << t.report;
    auto e = lib().run("e " + Q(archive) + " " + Q(d.str() + "/out/"));
    ASSERT_EQ(e.code, UNLHA_OK) << e.report;
    EXPECT_EQ(readFile(d.path() / "out/docs/c.txt"), "charlie\n");

    // Everything: an archive with no members, still an archive.
    ASSERT_EQ(lib().run("d -q " + Q(archive) + " " + Q("*")).code, UNLHA_OK);
    // No members is a valid state: `l` on the emptied archive still succeeds.
    EXPECT_TRUE(members().empty());
    EXPECT_EQ(lib().run("l " + Q(archive)).code, UNLHA_OK);

    const struct {
        const char* what;
        std::string line;
        int code;
    } refusals[] = {
        {"no archive", "d " + Q(d.str() + "/none.LZH") + " a.txt", UNLHA_ERR_NOT_FOUND},
        {"not an archive", "d " + Q(d.str() + "/src/a.txt") + " a.txt", UNLHA_ERR_BAD_ARCHIVE},
    };
    // A refused `d` must leave the file it was pointed at byte for byte as it was, with no
    // temporary file beside it.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        const std::string before = readFile(d.path() / "src/a.txt");
        EXPECT_EQ(lib().run(r.line).code, r.code);
        EXPECT_EQ(readFile(d.path() / "src/a.txt"), before);
        EXPECT_TRUE(tempLeftovers(d.path()).empty());
    }
}

TEST_F(Fixture, UpdateAddsOnlyWhatIsNewerThanItsMember) {
    const std::string src = Q(d.str() + "/src/");
    const std::string before = readFile(archive);
    // The files have not changed since SetUp stored them. Finding nothing to add is a success, not
    // an error, and the archive is not altered.
    auto same = lib().run("u -x1 -r2 " + Q(archive) + " " + src);
    ASSERT_EQ(same.code, UNLHA_OK) << same.report;
    EXPECT_EQ(readFile(archive), before) << "nothing newer: the archive stays as it was";
    EXPECT_NE(same.report.find("新しいものはありません"), std::string::npos) << same.report;

    // One file changed and made newer, one file new, one made older than its member.
    const fs::path a = d.path() / "src/a.txt", b = d.path() / "src/b.md";
    writeFile(a, "alpha, again\n");
    const std::time_t now = std::time(nullptr);
    // Set after the write, which would otherwise put the time back to now. Ten seconds ahead is
    // clearly newer than the member, even when SetUp ran within this same second.
    const struct timespec later[2] = {{now + 10, 0}, {now + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), later, 0), 0);
    writeFile(b, "bravo, older\n");
    // The contents differ but the time lies more than a day back: the time decides, so the member
    // must stay "bravo".
    const struct timespec earlier[2] = {{now - 100000, 0}, {now - 100000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, b.c_str(), earlier, 0), 0);
    writeFile(d.path() / "src/new.txt", "new\n");

    auto u = lib().run("u -x1 -r2 " + Q(archive) + " " + src);
    ASSERT_EQ(u.code, UNLHA_OK) << u.report;
    // One new (new.txt) and one replaced (a.txt); b.md and the untouched files under docs are in
    // neither count.
    EXPECT_NE(u.report.find("新規 1・置き換え 1"), std::string::npos) << u.report;
    const fs::path out = d.path() / "out";
    ASSERT_EQ(lib().run("e " + Q(archive) + " " + Q(out.string() + "/")).code, UNLHA_OK);
    EXPECT_EQ(readFile(out / "a.txt"), "alpha, again\n");
    EXPECT_EQ(readFile(out / "b.md"), "bravo\n") << "an older file does not replace its member";
    EXPECT_EQ(readFile(out / "new.txt"), "new\n");
    EXPECT_EQ(readFile(out / "docs/deep/d.txt"), "delta\n");

    // Without an archive, u makes one as a does.
    const std::string fresh = d.str() + "/fresh.LZH";
    ASSERT_EQ(lib().run("u " + Q(fresh) + " " + Q(b.string())).code, UNLHA_OK);
    // Without -x1 the member is stored under its bare file name.
    EXPECT_EQ(engineNames(fresh), std::vector<std::string>{"b.md"});
}

TEST_F(Fixture, QuietSaysNothingOnSuccessOnly) {
    auto quiet = lib().run("l -q " + Q(archive));
    EXPECT_EQ(quiet.code, UNLHA_OK);
    EXPECT_EQ(quiet.report, "");
    // src/ already holds a.txt, so the member is not written: -q must not hide that, and the
    // report still names the file.
    auto failed = lib().run("e -q " + Q(archive) + " " + Q(d.str() + "/src/") + " a.txt");
    EXPECT_EQ(failed.code, UNLHA_ERR_KEPT);
    EXPECT_NE(failed.report.find("a.txt"), std::string::npos);

    auto shell = tool({"t", "-q", archive});
    EXPECT_EQ(shell.status, UNLHA_OK);
    EXPECT_EQ(shell.out + shell.err, "");
}

// The data of the chosen members is joined in archive order with no heading or separator, so the
// output can be piped on. Messages would show up in `err`, which must be empty.
TEST_F(Fixture, PrintWritesTheMembersDataAndNothingElse) {
    const struct {
        std::vector<std::string> names;
        std::string out;
    } rows[] = {
        {{"a.txt"}, "alpha\n"},
        {{"*.txt"}, "alpha\ncharlie\ndelta\n"},
        {{"docs"}, "charlie\ndelta\n"},  // folders have no data
        {{}, "alpha\nbravo\ncharlie\ndelta\n"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args{"p", archive};
        args.insert(args.end(), row.names.begin(), row.names.end());
        auto p = tool(args);
        EXPECT_EQ(p.status, UNLHA_OK) << p.err;
        EXPECT_EQ(p.out, row.out);
        EXPECT_EQ(p.err, "");
    }

    // Binary data comes out byte for byte, compressed or not.
    std::string binary(70000, '\0');
    // The values include 0 (i = 0) and bytes above 127 (144 at i = 12), which text handling would
    // spoil. They repeat every 251 bytes, so the data also compresses.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * i) % 251);
    writeFile(d.path() / "bin/data.bin", binary);
    const std::string b = d.str() + "/b.LZH";
    ASSERT_EQ(lib().run("a -o7 " + Q(b) + " " + Q(d.str() + "/bin/data.bin")).code, UNLHA_OK);
    auto p = tool({"p", b});
    EXPECT_EQ(p.status, UNLHA_OK);
    // Compared inside EXPECT_TRUE so that a failure prints a byte count, not 70000 bytes of
    // binary.
    EXPECT_TRUE(p.out == binary) << "printed " << p.out.size() << " bytes";

    // A damaged member: the error on stderr, the status says so.
    std::string damaged = readFile(b);
    // XOR with a value other than zero is sure to change the byte, whatever it was.
    damaged[damaged.size() / 2] ^= 0x55;
    writeFile(d.path() / "bad.LZH", damaged);
    auto bad = tool({"p", d.str() + "/bad.LZH"});
    EXPECT_EQ(bad.status, UNLHA_ERR_BAD_ARCHIVE);
    EXPECT_NE(bad.err, "");
}

// The first of LC_ALL, LC_MESSAGES and LANG that has a value decides; an empty one counts as not
// set, as the last row shows. That row also asks for eucJP and still expects the same Japanese
// text. With none of them set, the help is in English.
TEST(ToolLanguage, HelpFollowsTheMessageLocaleAndVersionIsOneLine) {
    const struct {
        std::vector<std::string> env;  // for env(1): -u NAME or NAME=value
        bool japanese;
    } rows[] = {
        {{"-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANG"}, false},
        {{"-u", "LC_ALL", "-u", "LC_MESSAGES", "LANG=ja_JP.UTF-8"}, true},
        {{"-u", "LC_ALL", "-u", "LC_MESSAGES", "LANG=C"}, false},
        {{"-u", "LC_ALL", "LC_MESSAGES=ja_JP.UTF-8", "LANG=en_US.UTF-8"}, true},
        {{"LC_ALL=en_US.UTF-8", "LC_MESSAGES=ja_JP.UTF-8", "LANG=ja_JP.UTF-8"}, false},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.eucJP"}, true},
    };
    for (const auto& row : rows) {
        // env(1) changes the variables for the tool alone; -u removes those that the test process
        // itself inherited, which could otherwise decide the language.
        std::vector<std::string> args{"/usr/bin/env"};
        args.insert(args.end(), row.env.begin(), row.env.end());
        args.push_back(TOLVEK_UNLHA_TOOL_PATH);
        args.push_back("--help");
        ProcessResult help = runProcess(args);
        std::string label;
        for (const auto& e : row.env) label += e + " ";
        SCOPED_TRACE(label);
        EXPECT_EQ(help.status, UNLHA_OK);
        // rfind from position 0 can match only at the start, so this checks how the help begins.
        EXPECT_EQ(help.out.rfind(row.japanese ? "使い方: unlha" : "Usage: unlha", 0), 0u)
            << help.out;
        for (const char* mentioned : {"  v ", "  p ", "  d ", "  u ", "-w=", "-f ", "-q "})
            EXPECT_NE(help.out.find(mentioned), std::string::npos) << mentioned;
    }
    ProcessResult version = tool({"--version"});
    EXPECT_EQ(version.status, UNLHA_OK);
    EXPECT_EQ(version.out, "unlha (TolvekLZH) 1.00\n");
}

}  // namespace
}  // namespace archiver_test
