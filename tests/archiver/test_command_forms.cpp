// test_command_forms.cpp - the command lines the front end builds, exactly as it
// builds them (every space counts), through dlopen of libunlha32.so on real
// folders; results checked with lhasa and with the engine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "lzh/encode/encoder.h"
#include "lzh/read/archive_reader.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

// lhasa and bsdtar extract the archive; the trees must equal `expected`
// (lhasa's for the ASCII names: it writes other names as the stored bytes).
// bsdtar does not read -lh1-: `lh1` leaves it out.
void expectLhasaTree(const fs::path& archive, const Tree& expected, bool lh1 = false) {
    TempDir lhasa, bsdtar;
    ProcessResult r = lhasaExtract(archive, lhasa.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(asciiOnly(snapshot(lhasa.path())), asciiOnly(expected));
    if (lh1) return;
    ProcessResult b = bsdtarExtract(archive, bsdtar.path());
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    EXPECT_EQ(snapshot(bsdtar.path()), expected);
}

// The own folder of the folder form: files, a hidden file, an empty folder,
// a nested folder, a name with spaces and one beyond ASCII.
void makeOwnFolder(const fs::path& own) {
    writeFile(own / "a.txt", sampleText(5000, 1));
    writeFile(own / ".hidden", "dot file\n");
    writeFile(own / "sub dir/b c.txt", sampleText(70000, 2));
    writeFile(own / "sub dir/deeper/日本語.txt", sampleText(300, 3));
    fs::create_directories(own / "empty");
}

TEST(CommandForms, OneFileIsStoredUnderItsBareName) {
    TempDir d;
    writeFile(d.path() / "report.txt", sampleText(20000, 4));
    auto c = Library::instance().run("a " + Q(d.str() + "/report.LZH") + " " +
                                     Q(d.str() + "/report.txt"));
    ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    EXPECT_NE(c.report.find("report.LZH"), std::string::npos) << c.report;
    EXPECT_EQ(engineNames(d.path() / "report.LZH"), std::vector<std::string>{"report.txt"});
    expectLhasaTree(d.path() / "report.LZH", {{"report.txt", fileEntry(sampleText(20000, 4))}});
}

TEST(CommandForms, FileListWithBaseFolderAppendsLzhAndStoresBareNames) {
    TempDir d;
    writeFile(d.path() / "src/a.txt", "first\n");
    writeFile(d.path() / "src/b c.txt", sampleText(9000, 5));
    writeFile(d.path() / "src/データ.txt", "非ASCII\n");
    fs::create_directories(d.path() / "target");
    // "a -gu1 " + Q(target + name) + " " + name list, as the front end builds it for a file list.
    std::string cmd = "a -gu1 " + Q(d.str() + "/target/b") + " " + Q(d.str() + "/src") + " " +
                      Q("a.txt") + " " + Q("b c.txt") + " " + Q("データ.txt");
    auto c = Library::instance().run(cmd);
    ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    const fs::path archive = d.path() / "target/b.LZH";
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_EQ(engineNames(archive), (std::vector<std::string>{"a.txt", "b c.txt", "データ.txt"}));
    // -gu1: every name, ASCII ones too, carries the UTF-16 header.
    auto reader = lzh::ArchiveReader::open(archive);
    ASSERT_TRUE(reader);
    for (;;) {
        auto m = reader->next();
        ASSERT_TRUE(m);
        if (!m->has_value()) break;
        EXPECT_TRUE((*m)->unicodeName) << (*m)->path;
    }
    expectLhasaTree(archive, {{"a.txt", fileEntry("first\n")},
                              {"b c.txt", fileEntry(sampleText(9000, 5))},
                              {"データ.txt", fileEntry("非ASCII\n")}});
}

TEST(CommandForms, FolderFormStoresOwnPathsKeepsEmptyFoldersAndSkipsItsOwnOutput) {
    TempDir d;
    const fs::path own = d.path() / "parent/own";
    makeOwnFolder(own);
    const Tree source = snapshot(d.path() / "parent");
    // Earlier results lying in the folder: an executable and a stale temporary file.
    writeFile(own / "own.run", "old executable");
    writeFile(own / ".own.LZH.tolvek-0123456789abcdef.tmp", "junk");
    // "a " + Q(archive path) + " " + Q(parent) + " -x1 -r2 " + Q(own name), as the front end builds
    // it for a folder.
    std::string cmd = "a " + Q(own.string() + "/own.LZH") + " " + Q(d.str() + "/parent/") +
                      " -x1 -r2 " + Q("own");
    auto c = Library::instance().run(cmd);
    ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    const fs::path archive = own / "own.LZH";
    auto names = engineNames(archive);
    ASSERT_FALSE(names.empty());
    for (const auto& n : names) EXPECT_EQ(n.rfind("own/", 0) == 0 || n == "own/", true) << n;
    EXPECT_NE(std::find(names.begin(), names.end(), "own/empty/"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "own/own.LZH"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "own/own.run"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "own/.own.LZH.tolvek-0123456789abcdef.tmp"),
              names.end());
    EXPECT_FALSE(fs::exists(own / ".own.LZH.tolvek-0123456789abcdef.tmp"));  // swept
    expectLhasaTree(archive, source);
}

TEST(CommandForms, ExtractRestoresPathsAndKeepsExistingFiles) {
    TempDir d;
    makeOwnFolder(d.path() / "parent/own");
    // Links inside the tree are stored as links and come back as links.
    fs::create_symlink("a.txt", d.path() / "parent/own/link");
    fs::create_symlink("../a.txt", d.path() / "parent/own/sub dir/up");
    const Tree source = snapshot(d.path() / "parent");
    const std::string archive = d.str() + "/data.LZH";
    ASSERT_EQ(Library::instance()
                  .run("a " + Q(archive) + " " + Q(d.str() + "/parent/") + " -x1 -r2 " + Q("own"))
                  .code,
              UNLHA_OK);
    // The front end creates the folder first, then "e " + Q(archive) + " " + Q(dest + "/").
    fs::create_directories(d.path() / "data");
    auto c = Library::instance().run("e " + Q(archive) + " " + Q(d.str() + "/data/"));
    ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    EXPECT_EQ(snapshot(d.path() / "data"), source);

    // A second extraction over a changed file keeps it, says so, and fails.
    writeFile(d.path() / "data/own/a.txt", "changed by the user");
    auto again = Library::instance().run("e " + Q(archive) + " " + Q(d.str() + "/data/"));
    EXPECT_EQ(again.code, UNLHA_ERR_KEPT);
    EXPECT_NE(again.report.find("own/a.txt"), std::string::npos) << again.report;
    EXPECT_EQ(readFile(d.path() / "data/own/a.txt"), "changed by the user");
}

TEST(CommandForms, ListAndTestDescribeTheArchive) {
    TempDir d;
    writeFile(d.path() / "x.txt", sampleText(3000, 6));
    ASSERT_EQ(
        Library::instance().run("a " + Q(d.str() + "/x.LZH") + " " + Q(d.str() + "/x.txt")).code,
        UNLHA_OK);
    auto l = Library::instance().run("l " + Q(d.str() + "/x.LZH"));
    EXPECT_EQ(l.code, UNLHA_OK);
    EXPECT_NE(l.report.find("x.txt"), std::string::npos) << l.report;
    EXPECT_NE(l.report.find("3,000"), std::string::npos) << l.report;
    auto t = Library::instance().run("t " + Q(d.str() + "/x.LZH"));
    EXPECT_EQ(t.code, UNLHA_OK) << t.report;
    EXPECT_NE(t.report.find("正常"), std::string::npos) << t.report;
}

struct MethodCase {
    const char* switches;
    const char* method;  // expected id of a compressible member
    int level;
};

class MethodAndLevel : public ::testing::TestWithParam<MethodCase> {};

TEST_P(MethodAndLevel, SwitchesChooseMethodAndHeaderLevel) {
    const MethodCase& mc = GetParam();
    TempDir d;
    writeFile(d.path() / "t.txt", sampleText(40000, 7));
    auto c = Library::instance().run(std::string("a ") + mc.switches + " " + Q(d.str() + "/t.LZH") +
                                     " " + Q(d.str() + "/t.txt"));
    ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    auto reader = lzh::ArchiveReader::open(d.path() / "t.LZH");
    ASSERT_TRUE(reader);
    auto m = reader->next();
    ASSERT_TRUE(m && m->has_value());
    EXPECT_EQ((*m)->method, mc.method);
    EXPECT_EQ((*m)->level, mc.level);
    expectLhasaTree(d.path() / "t.LZH", {{"t.txt", fileEntry(sampleText(40000, 7))}},
                    std::string(mc.method) == "-lh1-");
}

INSTANTIATE_TEST_SUITE_P(
    Switches, MethodAndLevel,
    ::testing::Values(MethodCase{"", "-lh5-", 2}, MethodCase{"-o5", "-lh5-", 2},
                      MethodCase{"-o6", "-lh6-", 2}, MethodCase{"-o7", "-lh7-", 2},
                      MethodCase{"-h0", "-lh5-", 0}, MethodCase{"-h1 -o7", "-lh7-", 1},
                      MethodCase{"-o6 -h2", "-lh6-", 2}, MethodCase{"-o1", "-lh1-", 2},
                      MethodCase{"-h0 -o1", "-lh1-", 0}, MethodCase{"-o1 -h1", "-lh1-", 1}));

// --level=N reaches the encoder: each member is as long as the engine's own
// stream at that level, and the levels differ on this text, so an ignored
// switch cannot pass.
TEST(CommandForms, LevelSwitchChoosesTheEncoderLevel) {
    struct LevelCase {
        const char* switches;
        lzh::Method method;
        int level;
    };
    const LevelCase cases[] = {
        {"", lzh::Method::Lh5, lzh::kDefaultLevel},
        {"--level=1", lzh::Method::Lh5, 1},
        {"--level=6", lzh::Method::Lh5, 6},
        {"--level=9", lzh::Method::Lh5, 9},
        {"-o7 --level=1", lzh::Method::Lh7, 1},
        {"--level=9 -o7", lzh::Method::Lh7, 9},
        {"-o1", lzh::Method::Lh1, lzh::kDefaultLevel},
        {"-o1 --level=1", lzh::Method::Lh1, 1},
        {"--level=9 -o1", lzh::Method::Lh1, 9},
    };
    const std::string text = sampleText(300000, 21);
    TempDir d;
    writeFile(d.path() / "t.txt", text);
    std::map<std::pair<lzh::Method, int>, uint64_t> packedAt;
    for (const LevelCase& lc : cases) {
        SCOPED_TRACE(lc.switches);
        const fs::path archive = d.path() / "t.LZH";
        fs::remove(archive);
        auto c = Library::instance().run(std::string("a ") + lc.switches + " " +
                                         Q(archive.string()) + " " + Q(d.str() + "/t.txt"));
        ASSERT_EQ(c.code, UNLHA_OK) << c.report;
        auto reader = lzh::ArchiveReader::open(archive);
        ASSERT_TRUE(reader);
        auto m = reader->next();
        ASSERT_TRUE(m && m->has_value());

        lzh::MemorySource in(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        lzh::NullSink out;
        auto engine = lzh::encodeStream(in, out, {lc.method, lc.level});
        ASSERT_TRUE(engine);
        EXPECT_EQ((*m)->packedSize, engine->outputBytes);
        packedAt[{lc.method, lc.level}] = (*m)->packedSize;
        expectLhasaTree(archive, {{"t.txt", fileEntry(text)}}, lc.method == lzh::Method::Lh1);
    }
    auto at = [&](lzh::Method method, int level) { return packedAt[{method, level}]; };
    EXPECT_NE(at(lzh::Method::Lh5, 1), at(lzh::Method::Lh5, 6));
    EXPECT_NE(at(lzh::Method::Lh5, 6), at(lzh::Method::Lh5, 9));
    EXPECT_NE(at(lzh::Method::Lh7, 1), at(lzh::Method::Lh7, 9));
    EXPECT_NE(at(lzh::Method::Lh1, 1), at(lzh::Method::Lh1, 6));
    EXPECT_NE(at(lzh::Method::Lh1, 6), at(lzh::Method::Lh1, 9));
}

TEST(CommandForms, AddToExistingArchiveReplacesNamedAndCopiesOthersByteForByte) {
    TempDir d;
    writeFile(d.path() / "src/keep.txt", sampleText(30000, 8));
    writeFile(d.path() / "src/change.txt", "old\n");
    const std::string archive = d.str() + "/u.LZH";
    ASSERT_EQ(Library::instance()
                  .run("a " + Q(archive) + " " + Q(d.str() + "/src") + " " + Q("keep.txt") + " " +
                       Q("change.txt"))
                  .code,
              UNLHA_OK);
    const std::string before = readFile(archive);
    auto reader = lzh::ArchiveReader::open(archive);
    ASSERT_TRUE(reader);
    auto keep = reader->next();
    ASSERT_TRUE(keep && keep->has_value());
    const std::string keptBytes =
        before.substr((*keep)->headerOffset, (*keep)->headerSize + (*keep)->packedSize);

    writeFile(d.path() / "src/change.txt", "new and longer\n");
    writeFile(d.path() / "src/added.txt", "added\n");
    auto c = Library::instance().run("a " + Q(archive) + " " + Q(d.str() + "/src") + " " +
                                     Q("change.txt") + " " + Q("added.txt"));
    ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    EXPECT_NE(c.report.find("更新"), std::string::npos) << c.report;
    EXPECT_EQ(engineNames(archive),
              (std::vector<std::string>{"keep.txt", "change.txt", "added.txt"}));
    EXPECT_EQ(readFile(archive).substr(0, keptBytes.size()), keptBytes);
    expectLhasaTree(archive, {{"keep.txt", fileEntry(sampleText(30000, 8))},
                              {"change.txt", fileEntry("new and longer\n")},
                              {"added.txt", fileEntry("added\n")}});
    EXPECT_TRUE(tempLeftovers(d.path()).empty());
}

// Named again in another order than the archive holds them (and before a new
// name), replaced members still keep their places and their new contents.
TEST(CommandForms, ReplacedMembersKeepTheirPlacesWhateverOrderTheyAreNamedIn) {
    TempDir d;
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) writeFile(d.path() / "src" / n, "old\n");
    const std::string archive = d.str() + "/o.LZH";
    ASSERT_EQ(Library::instance()
                  .run("a " + Q(archive) + " " + Q(d.str() + "/src") + " " + Q("a.txt") + " " +
                       Q("b.txt") + " " + Q("c.txt"))
                  .code,
              UNLHA_OK);
    writeFile(d.path() / "src/a.txt", "new a\n");
    writeFile(d.path() / "src/c.txt", sampleText(20000, 9));
    writeFile(d.path() / "src/new.txt", "new\n");
    auto c = Library::instance().run("a " + Q(archive) + " " + Q(d.str() + "/src") + " " +
                                     Q("new.txt") + " " + Q("c.txt") + " " + Q("a.txt"));
    ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    EXPECT_EQ(engineNames(archive),
              (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "new.txt"}));
    expectLhasaTree(archive, {{"a.txt", fileEntry("new a\n")},
                              {"b.txt", fileEntry("old\n")},
                              {"c.txt", fileEntry(sampleText(20000, 9))},
                              {"new.txt", fileEntry("new\n")}});
}

}  // namespace
}  // namespace archiver_test
