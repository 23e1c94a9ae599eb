// test_lha_tool.cpp - tolvek-lha, LHa for UNIX's command line: the behaviours
// its users count on, as a table of command lines run in a fresh folder with
// two files and a folder, each with its exit status and what its output and
// the folder must then show. The real program on the real library.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>

#include "archiver/file_collection.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

ProcessResult lha(const std::vector<std::string>& args, const fs::path& cwd) {
    std::vector<std::string> argv = {TOLVEK_LHA_TOOL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, cwd);
}

struct LhaCase {
    const char* name;
    std::vector<std::vector<std::string>> before;  // run first, each must succeed
    std::vector<std::string> args;
    int status;
    const char* outHas;  // in standard output ("" for anything)
    const char* errIs;   // standard error exactly, or nullptr for anything
    const char* exists;  // a path that must then exist ("" for none), "!path" must not
};

const LhaCase kCases[] = {
    {"FoldersRecursedPathsKept",
     {{"c", "x.lzh", "d1", "b.txt"}},
     {"vvq", "x.lzh"},
     0,
     "d1/\nd",
     "",
     ""},
    {"SubPathStoredAsWritten",
     {{"c", "x.lzh", "d1/a.txt"}},
     {"lq", "x.lzh"},
     0,
     " d1/a.txt\n",
     "",
     ""},
    {"LeadingDotDotStrippedWithWarning",
     {},
     {"c", "../x.lzh", "../w/b.txt"},
     0,
     "",
     "LHa: Warning: Removing leading `../' from member name.\n",
     "../x.lzh"},
    {"VerboseShowsLevelAtLineEnd",
     {{"c1", "x.lzh", "b.txt"}},
     {"vv", "x.lzh"},
     0,
     " [1]\n",
     "",
     ""},
    {"StoreOnlyAndGeneric",
     {{"czg", "x.lzh", "b.txt"}},
     {"v", "x.lzh"},
     0,
     "[generic]                    4       4 100.0% -lh0-",
     "",
     ""},
    {"ListHeading",
     {{"c", "x.lzh", "b.txt"}},
     {"l", "x.lzh"},
     0,
     "PERMISSION  UID  GID      SIZE  RATIO     STAMP           NAME\n"
     "---------- ----------- ------- ------ ------------ --------------------\n",
     "",
     ""},
    {"FirstWordNotACommandLists", {{"c", "x.lzh", "b.txt"}}, {"x.lzh"}, 0, " b.txt\n", "", ""},
    {"PrintUnderNames",
     {{"c", "x.lzh", "b.txt"}},
     {"p", "x.lzh"},
     0,
     "::::::::\nb.txt\n::::::::\nbbb\n",
     "",
     ""},
    {"PrintQuietIsTheBytesAlone", {{"c", "x.lzh", "b.txt"}}, {"pq", "x.lzh"}, 0, "bbb\n", "", ""},
    {"ExtractInto", {{"c", "x.lzh", "d1"}}, {"xw=out", "x.lzh"}, 0, "", "", "out/d1/a.txt"},
    {"ExistingFileSkippedNotAnError",
     {{"c", "x.lzh", "b.txt"}},
     {"x", "x.lzh"},
     0,
     "",
     "LHa: Warning: b.txt already exists, skip\n",
     ""},
    {"DeleteWithoutNamesWarnsOnly",
     {{"c", "x.lzh", "b.txt"}},
     {"d", "x.lzh"},
     0,
     "",
     "LHa: Warning: No files given in argument, do nothing.\n",
     "x.lzh"},
    {"DeletingTheLastMemberRemovesTheArchive",
     {{"c", "x.lzh", "b.txt"}},
     {"d", "x.lzh", "b.txt"},
     0,
     "",
     "delete b.txt\n",
     "!x.lzh"},
    {"UnknownModifierRefused",
     {},
     {"-cK", "x.lzh", "b.txt"},
     1,
     "",
     "LHa: Error: Unknown option 'K'\n",
     "!x.lzh"},
    {"MissingArchiveIsAnError", {}, {"l", "none.lzh"}, 1, "", nullptr, ""},
    {"OverlappingNamesStoredOnce",
     {{"c", "x.lzh", "d1/a.txt", "d1", "./d1"}},
     {"lq", "x.lzh"},
     0,
     " d1/\n",
     "",
     ""},
};

class LhaTool : public ::testing::TestWithParam<LhaCase> {};

TEST_P(LhaTool, BehavesAsLhaForUnix) {
    const LhaCase& c = GetParam();
    TempDir top;
    const fs::path d = top.path() / "w";
    writeFile(d / "b.txt", "bbb\n");
    writeFile(d / "d1/a.txt", sampleText(3000, 7));
    for (const auto& step : c.before) {
        ProcessResult r = lha(step, d);
        ASSERT_EQ(r.status, 0) << step[0] << ": " << r.err;
    }
    ProcessResult r = lha(c.args, d);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
    if (c.errIs) {
        EXPECT_EQ(r.err, c.errIs);
    }
    const std::string exists = c.exists;
    if (!exists.empty() && exists[0] == '!') {
        EXPECT_FALSE(fs::exists(d / exists.substr(1))) << exists;
    } else if (!exists.empty()) {
        EXPECT_TRUE(fs::exists(d / exists)) << exists;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LhaTool, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// --debug=norecursion: a named folder goes in as the folder alone.
TEST(LhaTool, NoRecursionStoresTheFolderAlone) {
    TempDir top;
    writeFile(top.path() / "d1/a.txt", "a\n");
    ASSERT_EQ(lha({"c", "--debug=norecursion", "x.lzh", "d1"}, top.path()).status, 0);
    ProcessResult l = lha({"lq", "x.lzh"}, top.path());
    EXPECT_NE(l.out.find(" d1/\n"), std::string::npos) << l.out;
    EXPECT_EQ(l.out.find("a.txt"), std::string::npos) << l.out;
}

// --extract-broken-archive: what the archive holds before the damage comes
// out, and the damage is still an error.
TEST(LhaTool, ExtractBrokenArchiveGivesWhatIsSound) {
    TempDir top;
    writeFile(top.path() / "d1/a.txt", sampleText(3000, 7));
    writeFile(top.path() / "b.txt", "bbb\n");
    ASSERT_EQ(lha({"cz", "x.lzh", "d1", "b.txt"}, top.path()).status, 0);
    const fs::path archive = top.path() / "x.lzh";
    fs::resize_file(archive, fs::file_size(archive) - 3);  // into b.txt's data
    ProcessResult x = lha({"xw=out", "--extract-broken-archive", "x.lzh"}, top.path());
    EXPECT_EQ(x.status, 1);
    EXPECT_EQ(readFile(top.path() / "out/d1/a.txt"), sampleText(3000, 7));
    EXPECT_FALSE(fs::exists(top.path() / "out/b.txt"));
}

// `c` made the archive anew: only the second command's member is left.
TEST(LhaTool, CreateLeavesOnlyTheNewMembers) {
    TempDir top;
    writeFile(top.path() / "b.txt", "bbb\n");
    writeFile(top.path() / "d1/a.txt", "a\n");
    ASSERT_EQ(lha({"c", "x.lzh", "d1"}, top.path()).status, 0);
    ASSERT_EQ(lha({"c", "x.lzh", "b.txt"}, top.path()).status, 0);
    ProcessResult l = lha({"vvq", "x.lzh"}, top.path());
    EXPECT_EQ(l.out.find("d1"), std::string::npos) << l.out;
    EXPECT_NE(l.out.find("b.txt\n"), std::string::npos) << l.out;
}

// --timestamp-archive: the archive takes its newest file's time, folders aside.
TEST(LhaTool, TimestampArchiveTakesTheNewestFile) {
    TempDir top;
    writeFile(top.path() / "old.txt", "o\n");
    writeFile(top.path() / "new.txt", "n\n");
    fs::create_directory(top.path() / "dir");
    const auto setTime = [&](const char* name, time_t t) {
        const timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (top.path() / name).c_str(), times, 0), 0);
    };
    setTime("old.txt", 1000000000);
    setTime("new.txt", 1100000000);
    setTime("dir", 1200000000);
    ASSERT_EQ(
        lha({"c", "--timestamp-archive", "x.lzh", "old.txt", "new.txt", "dir"}, top.path()).status,
        0);
    struct stat st {};
    ASSERT_EQ(::stat((top.path() / "x.lzh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1100000000);
    ASSERT_EQ(lha({"d", "--timestamp-archive", "x.lzh", "new.txt"}, top.path()).status, 0);
    ASSERT_EQ(::stat((top.path() / "x.lzh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000);
}

// "-": the archive written to standard output and read from standard input,
// once each; the second extraction over the first keeps what is there.
TEST(LhaTool, ArchiveOnAPipe) {
    TempDir top;
    writeFile(top.path() / "b.txt", "bbb\n");
    writeFile(top.path() / "d1/a.txt", sampleText(3000, 7));
    ProcessResult c = lha({"c", "-", "d1", "b.txt"}, top.path());
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out.substr(2, 3), "-lh");  // an archive, and nothing but it
    ProcessResult l = runProcess({TOLVEK_LHA_TOOL_PATH, "lq", "-"}, top.path(), c.out);
    EXPECT_NE(l.out.find(" d1/a.txt\n"), std::string::npos) << l.out << l.err;
    ProcessResult x = runProcess({TOLVEK_LHA_TOOL_PATH, "xw=out", "-"}, top.path(), c.out);
    ASSERT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x.err, "");
    EXPECT_EQ(readFile(top.path() / "out/d1/a.txt"), sampleText(3000, 7));
    EXPECT_EQ(readFile(top.path() / "out/b.txt"), "bbb\n");
    fs::remove(top.path() / "out/b.txt");
    x = runProcess({TOLVEK_LHA_TOOL_PATH, "xw=out", "-"}, top.path(), c.out);
    EXPECT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x.err, "LHa: Warning: d1/a.txt already exists, skip\n");
    EXPECT_EQ(readFile(top.path() / "out/b.txt"), "bbb\n");
    // Not an archive on the pipe: an error, and nothing made.
    x = runProcess({TOLVEK_LHA_TOOL_PATH, "xw=bad", "-"}, top.path(), "not an archive");
    EXPECT_EQ(x.status, 1);
    EXPECT_FALSE(fs::exists(top.path() / "bad"));
}

// t stores text with CR LF and gives LF back; e also turns EUC-JP to
// Shift_JIS and back. Without them the bytes go in and out as they are.
TEST(LhaTool, TextModes) {
    TempDir top;
    const std::string euc = "\xb4\xc1\xbb\xfa\nab\n", sjis = "\x8a\xbf\x8e\x9a\r\nab\r\n";
    writeFile(top.path() / "k.txt", euc);
    struct Step {
        std::vector<std::string> make, print, extract;
        std::string stored, extracted;
    };
    const Step steps[] = {
        {{"ct", "t.lzh", "k.txt"},
         {"pq", "t.lzh"},
         {"xtw=t", "t.lzh"},
         "\xb4\xc1\xbb\xfa\r\nab\r\n",
         euc},
        {{"ce", "e.lzh", "k.txt"}, {"pq", "e.lzh"}, {"xew=e", "e.lzh"}, sjis, euc},
        {{"c", "b.lzh", "k.txt"}, {"pq", "b.lzh"}, {"xtw=b", "b.lzh"}, euc, euc},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.make[0]);
        ASSERT_EQ(lha(s.make, top.path()).status, 0);
        EXPECT_EQ(lha(s.print, top.path()).out, s.stored);
        ASSERT_EQ(lha(s.extract, top.path()).status, 0);
        const std::string into = s.extract[0].substr(s.extract[0].find('=') + 1);
        EXPECT_EQ(readFile(top.path() / into / "k.txt"), s.extracted);
    }
}

// --system-kanji-code: the names on disk, read for storing and given in
// listings; --archive-kanji-code: the names the archive holds. t says each
// file three times, as LHa does when its output is no terminal.
TEST(LhaTool, KanjiCodes) {
    TempDir top;
    const std::string utf8 = "\xe6\x97\xa5\xe6\x9c\xac.txt", euc = "\xc6\xfc\xcb\xdc.txt";
    writeFile(top.path() / euc, "x");
    ASSERT_EQ(
        lha({"c", "--system-kanji-code=euc", "--archive-kanji-code=cap", "x.lzh", euc}, top.path())
            .status,
        0);
    EXPECT_NE(readFile(top.path() / "x.lzh").find(":93:fa:96{.txt"), std::string::npos);
    EXPECT_EQ(
        lha({"lq", "--archive-kanji-code=cap", "--system-kanji-code=sjis", "x.lzh"}, top.path())
            .out.substr(51),
        "\x93\xfa\x96\x7b.txt\n");
    EXPECT_EQ(
        lha({"t", "--archive-kanji-code=cap", "x.lzh"}, top.path()).out,
        "\n" + utf8 + "\t- Testing  :  \n" + utf8 + "\t- Testing  :  \n" + utf8 + "\t- Tested  \n");
    // Extraction writes UTF-8 names only, as yet: refused, not done otherwise.
    EXPECT_EQ(lha({"x", "--system-kanji-code=euc", "x.lzh"}, top.path()).status, 1);
}

// A name too long for a level-0 header is cut to fit, at a character, with a
// warning: 221 bytes, 233 in a generic header, whose Unix area is left out.
// Without --cut-names the library refuses it as before.
TEST(LhaTool, LongNamesCutAtLevelZero) {
    TempDir top;
    // 日 is two bytes in the header: at level 0 it would end one byte past
    // 221, so it goes whole; a generic header holds it and 11 bytes more.
    const std::string name = std::string(220, 'n') + "\xe6\x97\xa5" + std::string(19, 'n');
    writeFile(top.path() / name, "x");
    const std::pair<const char*, std::string> levels[] = {
        {"c0", std::string(220, 'n')},
        {"cg", std::string(220, 'n') + "\xe6\x97\xa5" + std::string(11, 'n')}};
    for (const auto& [command, stored] : levels) {
        SCOPED_TRACE(command);
        ProcessResult c = lha({command, "x.lzh", name}, top.path());
        ASSERT_EQ(c.status, 0) << c.err;
        EXPECT_NE(c.err.find("LHa: Warning:"), std::string::npos);
        ProcessResult l = lha({"vvq", "x.lzh"}, top.path());
        EXPECT_EQ(l.out.substr(0, l.out.find('\n')), stored);
    }
    EXPECT_NE(tool({"a", "-h0", "y.lzh", name}, top.path()).status, 0);
    // u warns as c does, for what it stores; a name that stays is not said again.
    writeFile(top.path() / "short", "y");
    ASSERT_EQ(lha({"c0", "u.lzh", "short"}, top.path()).status, 0);
    ProcessResult u = lha({"u0", "u.lzh", name}, top.path());
    ASSERT_EQ(u.status, 0) << u.err;
    EXPECT_NE(u.err.find("LHa: Warning:"), std::string::npos) << u.err;
    ProcessResult again = lha({"u0", "u.lzh", name}, top.path());
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("LHa: Warning:"), std::string::npos) << again.err;
}

// The name --as-given stores: what climbs out of the tree goes, with all before it.
TEST(LhaTool, AsGivenNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/b", "a/b"},         {"./a//b/./c", "a/b/c"},
        {"../d/a", "d/a"},      {"../d/../a", "a"},
        {"/etc/x", "etc/x"},    {"..", ""},
        {"a/../../b/c", "b/c"}, {".", ""},
    };
    for (const auto& [given, stored] : cases)
        EXPECT_EQ(archiver::asGivenName(given), stored) << given;
}

}  // namespace
}  // namespace archiver_test

namespace archiver_test {
namespace {

struct ReaderCase {
    const char* name;
    std::vector<std::string> modifiers;  // glued after "c"
    // Generic headers hold names in capitals: lhasa lowers them again, the
    // other tools keep them, so the names compare without case.
    bool anyCase = false;
};

Tree lowerNames(const Tree& t) {
    Tree out;
    for (const auto& [path, entry] : t) {
        std::string lower = path;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        out[lower] = entry;
    }
    return out;
}

class LhaToolArchives : public ::testing::TestWithParam<ReaderCase> {};

// What tolvek-lha writes, each method and level, comes back the same from
// lhasa, 7z, bsdtar and jlha. ASCII names: the other tools' name rules are
// the engine writers' tests' to pin down (tests/lzh/test_interop_write_tools.cpp).
TEST_P(LhaToolArchives, ReadBackByOtherTools) {
    TempDir top;
    const fs::path src = top.path() / "src";
    writeFile(src / "dir/text.txt", sampleText(70000, 3));
    writeFile(src / "dir/sub/small.txt", "small\n");
    writeFile(src / "empty.bin", "");
    writeFile(src / "top.txt", sampleText(5000, 9));
    std::string key = "c";
    for (const auto& m : GetParam().modifiers) key += m;
    ProcessResult c = lha({key, "../x.lzh", "dir", "empty.bin", "top.txt"}, src);
    ASSERT_EQ(c.status, 0) << c.err;
    const std::string archive = (top.path() / "x.lzh").string();
    const Tree expected = snapshot(src);
    const std::pair<const char*, std::string> readers[] = {
        {"lhasa", "lhasa xq " + archive},
        {"7z", "7z x -y " + archive + " >/dev/null"},
        {"bsdtar", "bsdtar -xf " + archive},
        {"jlha", "jlha xq " + archive},
    };
    int ran = 0;
    for (const auto& [tool, command] : readers) {
        if (std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) != 0) continue;
        const fs::path out = top.path() / tool;
        fs::create_directories(out);
        ProcessResult r = runProcess({"/bin/sh", "-c", command}, out);
        EXPECT_EQ(r.status, 0) << tool << ": " << r.err;
        const Tree got = snapshot(out);
        EXPECT_EQ(GetParam().anyCase ? lowerNames(got) : got, expected) << tool;
        ++ran;
    }
    if (ran == 0) GTEST_SKIP() << "none of lhasa, 7z, bsdtar, jlha is installed";
}

INSTANTIATE_TEST_SUITE_P(Forms, LhaToolArchives,
                         ::testing::Values(ReaderCase{"lh5_level2", {}},
                                           ReaderCase{"lh6_level1", {"o6", "1"}},
                                           ReaderCase{"lh7_level0", {"o7", "0"}},
                                           ReaderCase{"stored", {"z"}},
                                           ReaderCase{"generic", {"g"}, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace archiver_test
