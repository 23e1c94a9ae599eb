// test_windows_extract.cpp - the .exe that `s --target=windows` makes, run
// under wine: what comes out, under which names, and what never does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "lzh/read/archive_reader.h"
#include "sfx/sfx_trailer.h"
#include "tests/lzh/test_read_support.h"
#include "tests/windows/wine.h"

namespace windows_test {
namespace {

using archiver_test::fileEntry;
using archiver_test::Library;
using archiver_test::Q;
using archiver_test::readFile;
using archiver_test::sampleText;
using archiver_test::snapshot;
using archiver_test::TempDir;
using archiver_test::Tree;
using archiver_test::writeFile;
namespace fs = archiver_test::fs;

// Far enough in the past that a file or folder left with its time of extraction cannot match it by
// chance.
constexpr int64_t kOldTime = 981173106;  // 2001-02-03 04:05:06 UTC

// A failed ASSERT returns from this helper alone: the test is marked failed, but the caller runs
// on. The two fields are the access time and the modification time, both set to `t`.
void setMtime(const fs::path& p, int64_t t) {
    struct utimbuf u {
        static_cast<time_t>(t), static_cast<time_t>(t)
    };
    ASSERT_EQ(::utime(p.c_str(), &u), 0) << p;
}

// Gives -1 for a path that cannot be read, which never equals kOldTime: a missing file fails the
// comparison just as a wrong time does.
int64_t mtimeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtime) : -1;
}

// Reads the mode bits instead of trying to open the file, so the answer is the same for root. It
// is false for a missing file too: a check that something is read-only needs the tree comparison
// beside it to prove that the file came out.
bool writable(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && (st.st_mode & 0222) != 0;
}

// own/ with names that come back from the UTF-16 header (one CP932 cannot
// hold), nested and empty folders, a read-only file and old times; archived
// in the folder form and made into an .exe.
struct ExeFixture {
    TempDir d;
    fs::path src;
    Tree tree;  // own/ as it must come out
    fs::path exe;

    explicit ExeFixture(const char* kind = "-gw2") {
        src = d.path() / "src";
        writeFile(src / "own/a.txt", sampleText(5000, 51));
        writeFile(src / "own/表.txt", sampleText(90000, 52));
        writeFile(src / "own/한글.txt", "hangul\n");
        writeFile(src / "own/sub/deep/x.txt", "deep\n");
        fs::create_directories(src / "own/empty");
        writeFile(src / "own/ro.txt", "read only\n");
        fs::permissions(src / "own/ro.txt", fs::perms(0444));
        setMtime(src / "own/sub/deep/x.txt", kOldTime);
        // Set only once sub/deep exists: creating an entry in a folder moves that folder's own
        // time to now, which would undo this.
        setMtime(src / "own/sub", kOldTime);
        tree = snapshot(src);
        const fs::path archive = d.path() / "own.LZH";
        // The base folder stands apart from the name `own`, so the stored names begin at own/, as
        // the keys of `tree` do.
        auto a = Library::instance().run("a " + Q(archive.string()) + " " + Q(src.string() + "/") +
                                         " -x1 -r2 " + Q("own"));
        // gtest's ASSERT macros return from the function and cannot be used in a constructor;
        // throwing stops the test before it runs an .exe that was never made.
        if (a.code != UNLHA_OK) throw std::runtime_error(a.report);
        auto s = Library::instance().run(std::string("s ") + kind + " --target=windows " +
                                         Q(archive.string()));
        if (s.code != UNLHA_OK) throw std::runtime_error(s.report);
        // The `s` command was given no folder to write to, so the .exe lies beside the archive
        // under the same base name.
        exe = d.path() / "own.exe";
    }
};

// A copy of the .exe alone in a fresh folder.
fs::path copyAlone(const fs::path& exe, const fs::path& folder) {
    fs::create_directories(folder);
    // copy_file throws when the target exists, so a folder takes one copy of a given .exe.
    fs::copy_file(exe, folder / exe.filename());
    return folder / exe.filename();
}

// Drops the .exe itself from a snapshot of the folder it ran in; a name that is not there changes
// nothing.
Tree without(Tree t, const std::string& name) {
    t.erase(name);
    return t;
}

TEST(WindowsExe, InstantKindExtractsNamesTimesAndReadOnlyBesideItself) {
    ExeFixture f;
    TempDir run;
    const fs::path exe = copyAlone(f.exe, run.path());
    // Run from "/", so that files landing beside the .exe show the stub going by its own path and
    // not by the current folder.
    ProcessResult r = Wine::instance().run(exe, {}, "/");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The count takes in folders: five files plus own, sub, deep and empty make 9. Adding a member
    // to the fixture means changing this number.
    EXPECT_NE(r.out.find(Wine::windowsPath(run.path()) + " に展開しました (9 件)。"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(without(snapshot(run.path()), "own.exe"), f.tree);
    EXPECT_FALSE(writable(run.path() / "own/ro.txt"));
    EXPECT_TRUE(writable(run.path() / "own/a.txt"));
    EXPECT_EQ(mtimeOf(run.path() / "own/sub/deep/x.txt"), kOldTime);
    EXPECT_EQ(mtimeOf(run.path() / "own/sub"), kOldTime) << "folder times come last";
}

TEST(WindowsExe, ConsoleSwitchesListHelpAndExtractWhereTold) {
    ExeFixture f("-gw3");
    ProcessResult list = Wine::instance().run(f.exe, {"/list"});
    EXPECT_EQ(list.status, 0) << list.err;
    for (const char* name : {"own/表.txt", "own/한글.txt", "own/sub/deep/x.txt", "own/empty/"})
        EXPECT_NE(list.out.find(name), std::string::npos) << name << "\n" << list.out;

    ProcessResult help = Wine::instance().run(f.exe, {"/?"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("使い方: own.exe"), std::string::npos) << help.out;

    // /x makes every missing level and asks nothing, though the kind asks.
    TempDir elsewhere;
    const fs::path into = elsewhere.path() / "new/deeper";
    // Upper case here, lower case in the other tests: the switch is taken in either. The .exe
    // stays in its own folder, so the snapshot below needs no name removed.
    ProcessResult x = Wine::instance().run(f.exe, {"/X", Wine::windowsPath(into)});
    EXPECT_EQ(x.status, 0) << x.out << x.err;
    EXPECT_EQ(snapshot(into), f.tree);

    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    const Bad bad[] = {{{"/bogus"}, "知らない指定です: /bogus"},
                       {{"/x"}, "/x の後に展開先のフォルダーを指定してください"}};
    for (const Bad& b : bad) {
        ProcessResult r = Wine::instance().run(f.exe, b.args);
        // Status 2 stands for a command line the stub cannot use, as against 1 for a run that left
        // something out.
        EXPECT_EQ(r.status, 2) << b.says;
        EXPECT_NE(r.err.find(b.says), std::string::npos) << r.out << r.err;
    }
}

// Three runs: into a folder that already holds one of the files, from a copy with damaged data,
// and of a stub with no archive. The first two still extract the other members, yet end with 1.
TEST(WindowsExe, KeepsWhatIsThereAndLeavesNoPartOfADamagedMember) {
    ExeFixture f;
    TempDir run;
    const fs::path exe = copyAlone(f.exe, run.path());
    writeFile(run.path() / "own/a.txt", "mine");
    ProcessResult kept = Wine::instance().run(exe, {});
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.err.find("既にあるので上書きせずに残しました: own/a.txt"), std::string::npos)
        << kept.err;
    EXPECT_EQ(readFile(run.path() / "own/a.txt"), "mine");
    // The big member came out whole, so the run went on after it met the file it had to keep.
    EXPECT_EQ(readFile(run.path() / "own/表.txt"), sampleText(90000, 52));

    // One flipped byte in the middle of the big member's data.
    std::string bytes = readFile(f.exe);
    uint8_t tail[sfx::kSfxTrailerSize];
    std::memcpy(tail, bytes.data() + bytes.size() - sizeof tail, sizeof tail);
    // The trailer is the last kSfxTrailerSize bytes of the .exe and tells where in it the archive
    // starts and how long it is.
    const auto trailer = sfx::decodeSfxTrailer(tail, bytes.size());
    ASSERT_TRUE(trailer);
    // An archive of 40000 bytes at offset 100000 would be hit at byte 120000. The middle falls in
    // 表.txt because its 90000 bytes of text outweigh the 5000 of a.txt and the few of the rest;
    // resizing the fixture's files can move the damage into another member.
    bytes[trailer->archiveOffset + trailer->archiveSize / 2] ^= 0x55;
    TempDir broken;
    writeFile(broken.path() / "own.exe", bytes);
    ProcessResult bad = Wine::instance().run(broken.path() / "own.exe", {});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("own/表.txt"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(broken.path() / "own/表.txt"));
    EXPECT_TRUE(fs::exists(broken.path() / "own/a.txt")) << "the other members still come out";
    // The check on 表.txt alone would miss a partial file still under its temporary name, so every
    // entry is searched for that prefix.
    for (const auto& [name, kind] : snapshot(broken.path()))
        EXPECT_EQ(name.find("~tlvk"), std::string::npos) << "a temporary file stayed: " << name;

    // The stub alone carries no archive: it says so.
    TempDir bare;
    fs::copy_file(TOLVEK_SFX_STUB_WINDOWS, bare.path() / "stub.exe");
    ProcessResult none = Wine::instance().run(bare.path() / "stub.exe", {});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("この実行ファイルには書庫が付いていません"), std::string::npos)
        << none.err;
}

// Level 0 has no extended headers: the names are their CP932 bytes alone,
// which the stub decodes and turns into UTF-16 for Windows. Both end in 0x5C,
// the byte of "\", which must not split them.
TEST(WindowsExe, NamesStoredInCp932AloneComeOutInWindowsUnicode) {
    TempDir d;
    writeFile(d.path() / "src/表.txt", "hyou\n");
    // In CP932 表 is 0x95 0x5C and ソ is 0x83 0x5C. Split byte by byte at 0x5C, 表.txt would become a
    // folder named 0x95 with a file .txt in it.
    writeFile(d.path() / "src/ソフト.txt", "soft\n");
    const fs::path archive = d.path() / "x.LZH";
    auto a = Library::instance().run("a -h0 " + Q(archive.string()) + " " +
                                     Q((d.path() / "src/表.txt").string()) + " " +
                                     Q((d.path() / "src/ソフト.txt").string()));
    ASSERT_EQ(a.code, UNLHA_OK) << a.report;
    auto reader = lzh::ArchiveReader::open(archive);
    ASSERT_TRUE(reader);
    // Guards the test's premise: with a UTF-16 name in the header, the right names could come out
    // without the CP932 bytes ever being decoded.
    for (auto m = reader->next(); m && *m; m = reader->next())
        EXPECT_FALSE((*m)->unicodeName) << (*m)->path << " has a UTF-16 name too";
    ASSERT_EQ(Library::instance().run("s -gw2 --target=windows " + Q(archive.string())).code,
              UNLHA_OK);
    TempDir run;
    const fs::path exe = copyAlone(d.path() / "x.exe", run.path());
    ProcessResult r = Wine::instance().run(exe, {});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(without(snapshot(run.path()), "x.exe"),
              (Tree{{"表.txt", fileEntry("hyou\n")}, {"ソフト.txt", fileEntry("soft\n")}}));
}

// Far past the 260 characters of a plain Windows path: each step is a long path.
TEST(WindowsExe, PathsLongerThanWindowsPlainLimitComeOut) {
    TempDir d;
    fs::path deep = d.path() / "src/long";
    // Twelve levels, "aaa…" to "lll…", of 30 letters each: the whole path grows long while each
    // single name stays well within what a file system takes.
    for (int i = 0; i < 12; ++i) deep /= std::string(30, static_cast<char>('a' + i));
    writeFile(deep / "end.txt", "end\n");
    const Tree tree = snapshot(d.path() / "src");
    const fs::path archive = d.path() / "long.LZH";
    ASSERT_EQ(
        Library::instance()
            .run("a " + Q(archive.string()) + " " + Q(d.str() + "/src/") + " -x1 -r2 " + Q("long"))
            .code,
        UNLHA_OK);
    ASSERT_EQ(Library::instance().run("s -gw2 --target=windows " + Q(archive.string())).code,
              UNLHA_OK);
    TempDir run;
    ProcessResult r =
        Wine::instance().run(d.path() / "long.exe", {"/x", Wine::windowsPath(run.path())});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The relative part is 4 + 12 × 31 = 376 characters; "Z:" and one separator make 379, so the
    // temporary folder's own path must add at least 22 to pass 400.
    EXPECT_GT(Wine::windowsPath(run.path() / fs::relative(deep, d.path() / "src")).size(), 400u);
    EXPECT_EQ(snapshot(run.path()), tree);
}

lzh_test::MemberPlan stored(int level, std::string name, std::string data = "x\n") {
    lzh_test::MemberPlan m;
    m.level = level;
    m.name = std::move(name);
    m.data = lzh_test::bytesOf(data);
    return m;
}

// Names made by hand, as other tools (or someone meaning harm) store them.
TEST(WindowsExe, HostileNamesAreRefusedOrChangedAndNothingLandsOutside) {
    TempDir d;
    // Link name and target share the name field, parted by "|"; the report below names only the
    // part before it.
    lzh_test::MemberPlan link = stored(2, "lnk|../../outside.txt", "");
    link.ext.push_back({0x50, {0xFF, 0xA1}});  // mode 0120777: a symbolic link
    lzh_test::MemberPlan up = stored(2, "y.txt");
    // Only leading "../" steps are dropped. Here they follow x: the first returns to the
    // destination, the second leaves it, so the member is refused.
    up.dir = "x/../..";
    const std::vector<lzh_test::MemberPlan> members = {
        stored(0, "..\\up.txt"),   // level 0: "\" separates; "../" goes, as tar drops it
        stored(0, "C:\\abs.txt"),  // a drive: taken relative
        stored(2, "CON"),
        stored(2, "aux.log"),
        stored(2, "a:b"),
        stored(2, "trail."),
        stored(2, "back\\slash"),  // a Unix name
        up,
        link,
    };
    lzh_test::writeFile(d.path() / "hostile.lzh", lzh_test::buildArchive(members));
    auto s = Library::instance().run("s -gw2 --target=windows " +
                                     Q((d.path() / "hostile.lzh").string()));
    ASSERT_EQ(s.code, UNLHA_OK) << s.report;

    TempDir run;
    // One level below the temporary folder, so that a name climbing out by one step still lands
    // where the snapshot of run.path() sees it.
    const fs::path dest = run.path() / "dest";
    ProcessResult r =
        Wine::instance().run(d.path() / "hostile.exe", {"/x", Wine::windowsPath(dest)});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // Windows keeps CON and AUX for devices, even with an extension, reads "a:b" as a stream of
    // the file a, and drops a trailing dot; hence the changed names. Seven of the nine members
    // come out, and the two refused make the status 1.
    const Tree expected = {{"dest", "dir"},
                           {"dest/abs.txt", fileEntry("x\n")},
                           {"dest/up.txt", fileEntry("x\n")},
                           {"dest/_CON", fileEntry("x\n")},
                           {"dest/_aux.log", fileEntry("x\n")},
                           {"dest/a_b", fileEntry("x\n")},
                           {"dest/trail_", fileEntry("x\n")},
                           {"dest/back_slash", fileEntry("x\n")}};
    EXPECT_EQ(snapshot(run.path()), expected) << r.out << r.err;
    EXPECT_EQ(snapshot(d.path()).count("outside.txt"), 0u);
    const std::string said = r.out + r.err;
    for (const char* line :
         {"名前を変えて展開しました: CON → _CON", "名前を変えて展開しました: a:b → a_b",
          "名前を変えて展開しました: trail. → trail_",
          "名前の先頭の「../」を取り除き、展開先の中に展開したものがあります。",
          "先頭の区切りやドライブを取り除き、展開先からの相対パスにした名前があります。",
          "展開先の外を指す名前なので展開しませんでした: x/../../y.txt",
          "リンクは作らないので展開しませんでした: lnk"})
        EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
}

}  // namespace
}  // namespace windows_test
