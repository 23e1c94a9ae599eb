// test_sfx.cpp - `s` in the front end's forms, and the executables it makes:
// run in a copy of their folder, their output compared with the source tree.
#include <elf.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "sfx/run_layout.h"
#include "sfx/sfx_trailer.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

struct SfxFixture {
    TempDir d;
    fs::path own;
    Tree source;  // the tree of own/ as it should come out
    fs::path archive;

    // An archive of a folder in the folder form, placed inside the folder.
    SfxFixture() {
        own = d.path() / "own";
        writeFile(own / "a.txt", sampleText(4000, 11));
        writeFile(own / "sub/b.txt", sampleText(90000, 12));
        writeFile(own / "sub/名前.txt", "x\n");
        fs::create_directories(own / "empty");
        source = snapshot(d.path());
        archive = own / "own.LZH";
        auto c = Library::instance().run("a " + Q(archive.string()) + " " + Q(d.str() + "/") +
                                         " -x1 -r2 " + Q("own"));
        if (c.code != UNLHA_OK) throw std::runtime_error(c.report);
    }

    // `s -gw3 -gu1` into own/, making own/own.run; the result code.
    int makeRun() const {
        return Library::instance()
            .run("s  -gw3 -gu1 " + Q(archive.string()) + " " + Q(own.string() + "/"))
            .code;
    }
};

// Copies the executable alone into a fresh folder and returns its path there.
fs::path copyAlone(const fs::path& exe, const fs::path& folder) {
    fs::create_directories(folder);
    fs::path to = folder / exe.filename();
    fs::copy_file(exe, to);
    return to;
}

Tree withoutExe(Tree t, const std::string& name) {
    t.erase(name);
    return t;
}

TEST(SelfExtracting, FolderFormMakesAnExecutableThatExtractsBesideItself) {
    for (const char* kind : {"-gw3", "-gw2"}) {
        SCOPED_TRACE(kind);
        SfxFixture f;
        // "s  " + kind + " -gu1 " + Q(archive) + " -x1 -r2 " + Q(place), as the front end builds it
        // for a folder.
        auto c =
            Library::instance().run(std::string("s  ") + kind + " -gu1 " + Q(f.archive.string()) +
                                    " -x1 -r2 " + Q(f.own.string() + "/"));
        ASSERT_EQ(c.code, UNLHA_OK) << c.report;
        const fs::path exe = f.own / "own.run";
        ASSERT_TRUE(fs::exists(exe));
        struct stat st {};
        ASSERT_EQ(::stat(exe.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0755u);

        TempDir run;
        fs::path copy = copyAlone(exe, run.path());
        ProcessResult r = runProcess({copy.string()}, run.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");  // no terminal: nothing asked, nothing said
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(withoutExe(snapshot(run.path()), "own.run"), f.source);
    }
}

// The executable is readable by whom the archive is: a private archive never
// becomes a world-readable .run (or .exe), and the umask takes away what it
// always does.
TEST(SelfExtracting, TheRunTakesTheArchivesModeWithExecuteLessTheUmask) {
    struct Case {
        mode_t archive, umask, run;
    };
    const Case cases[] = {
        {0644, 022, 0755}, {0600, 022, 0700},  {0640, 022, 0750}, {0644, 027, 0750},
        {0666, 000, 0777}, {0600, 077, 0700},  {0444, 022, 0555}, {0755, 077, 0700},
        {0604, 022, 0705}, {04755, 022, 0755}, {0640, 007, 0750},
    };
    SfxFixture f;
    const fs::path run = f.own / "own.run";
    const mode_t saved = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::oct << "archive " << c.archive << ", umask " << c.umask);
        ASSERT_EQ(::chmod(f.archive.c_str(), c.archive), 0);
        ::umask(c.umask);
        auto r = Library::instance().run("s -gw2 " + Q(f.archive.string()));
        ::umask(022);
        ASSERT_EQ(r.code, UNLHA_OK) << r.report;
        struct stat st {};
        ASSERT_EQ(::stat(run.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.run) << std::oct << (st.st_mode & 07777);
    }
    // The Windows .exe, which Linux does not run, gets no execute at all.
    const fs::path exe = f.own / "own.exe";
    for (const Case& c : {Case{0644, 022, 0644}, Case{0600, 022, 0600}, Case{0664, 027, 0640}}) {
        SCOPED_TRACE(::testing::Message()
                     << std::oct << ".exe: archive " << c.archive << ", umask " << c.umask);
        ASSERT_EQ(::chmod(f.archive.c_str(), c.archive), 0);
        ::umask(c.umask);
        auto r = Library::instance().run("s -gw2 --target=windows " + Q(f.archive.string()));
        ::umask(022);
        ASSERT_EQ(r.code, UNLHA_OK) << r.report;
        struct stat st {};
        ASSERT_EQ(::stat(exe.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.run) << std::oct << (st.st_mode & 07777);
    }
    ::umask(saved);
}

TEST(SelfExtracting, FileListFormWithTwoSpacesNamesTheRunAfterTheArchive) {
    TempDir d;
    writeFile(d.path() / "a.txt", "A\n");
    writeFile(d.path() / "b c.txt", sampleText(5000, 13));
    ASSERT_EQ(Library::instance()
                  .run("a -gu1 " + Q(d.str() + "/b") + " " + Q(d.str()) + " " + Q("a.txt") + " " +
                       Q("b c.txt"))
                  .code,
              UNLHA_OK);
    // The archive argument ends in a space, then one more before the folder.
    auto c = Library::instance().run("s  -gw2 -gu1 " + Q(d.str() + "/b") + "  " + Q(d.str() + "/"));
    ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    ASSERT_TRUE(fs::exists(d.path() / "b.run"));
    TempDir run;
    fs::path copy = copyAlone(d.path() / "b.run", run.path());
    ProcessResult r = runProcess({copy.string()}, "/");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withoutExe(snapshot(run.path()), "b.run"),
              (Tree{{"a.txt", fileEntry("A\n")}, {"b c.txt", fileEntry(sampleText(5000, 13))}}));
}

// Reads from a pty master until `until` appears or the child closes it.
std::string readTerminal(int master, const std::string& until) {
    std::string got;
    char buf[4096];
    for (;;) {
        if (!until.empty() && got.find(until) != std::string::npos) return got;
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0) return got;
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) return got;  // EIO once the child has gone
        got.append(buf, static_cast<size_t>(n));
    }
}

// Runs the executable on a terminal and gives `answer` at its prompt.
int answerThePrompt(const fs::path& exe, const std::string& answer, std::string& screen) {
    int master = -1;
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return -1;
    if (pid == 0) {
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    screen = readTerminal(master, "展開先");
    const std::string line = answer + "\n";
    if (::write(master, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return -1;
    screen += readTerminal(master, "");
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SelfExtracting, AskWhereOnATerminalListsTheContentsAndTakesTheAnswer) {
    SfxFixture f;
    ASSERT_EQ(f.makeRun(), UNLHA_OK);
    TempDir run, elsewhere;
    const fs::path exe = copyAlone(f.own / "own.run", run.path());
    const std::string answer = (elsewhere.path() / "chosen").string();
    std::string screen;
    EXPECT_EQ(answerThePrompt(exe, answer, screen), 0) << screen;
    // The contents come before the question.
    EXPECT_LT(screen.find("own/sub/b.txt"), screen.find("展開先")) << screen;
    EXPECT_EQ(snapshot(elsewhere.path() / "chosen"), f.source);
    EXPECT_EQ(withoutExe(snapshot(run.path()), "own.run"), Tree{});
}

TEST(SelfExtracting, ListTestHelpAndDestinationOptions) {
    SfxFixture f;
    ASSERT_EQ(f.makeRun(), UNLHA_OK);
    const std::string exe = (f.own / "own.run").string();

    ProcessResult help = runProcess({exe, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("使い方"), std::string::npos);

    ProcessResult list = runProcess({exe, "--list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("own/sub/名前.txt"), std::string::npos) << list.out;

    ProcessResult test = runProcess({exe, "--test"});
    EXPECT_EQ(test.status, 0) << test.err;

    TempDir elsewhere;
    ProcessResult x = runProcess({exe, "-d", (elsewhere.path() / "new").string()});
    EXPECT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(snapshot(elsewhere.path() / "new"), f.source);

    ProcessResult bad = runProcess({exe, "--bogus"});
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.err.find("エラー"), std::string::npos);
}

TEST(SelfExtracting, MakesEveryMissingLevelOfTheDestinationAndExpandsHome) {
    SfxFixture f;
    ASSERT_EQ(f.makeRun(), UNLHA_OK);
    TempDir home, cwd;
    const fs::path exe = copyAlone(f.own / "own.run", cwd.path() / "exe");
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.str().c_str(), 1);
    struct Case {
        const char* what;
        std::string given;
        bool atPrompt;
        fs::path expected;
    };
    const Case cases[] = {
        {"relative, three new levels", "a/b/c", false, cwd.path() / "a/b/c"},
        {"absolute, one level there", (cwd.path() / "a/x/y").string(), false, cwd.path() / "a/x/y"},
        {"home", "~/h1/h2", false, home.path() / "h1/h2"},
        {"home at the prompt", "~/p1/p2", true, home.path() / "p1/p2"},
        {"new levels at the prompt", (cwd.path() / "q1/q2/q3").string(), true,
         cwd.path() / "q1/q2/q3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string said;
        int status = -1;
        if (c.atPrompt) {
            status = answerThePrompt(exe, c.given, said);
        } else {
            ProcessResult r = runProcess({exe.string(), "-d", c.given}, cwd.path());
            status = r.status;
            said = r.err;
        }
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(snapshot(c.expected), f.source);
    }
    writeFile(cwd.path() / "file", "x");
    ProcessResult blocked = runProcess({exe.string(), "-d", "file/sub"}, cwd.path());
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("展開先がフォルダーではありません: file"), std::string::npos)
        << blocked.err;

    // With no home known, "~" names nothing: an error, not a folder called "~".
    for (bool empty : {false, true}) {
        if (empty)
            ::setenv("HOME", "", 1);
        else
            ::unsetenv("HOME");
        for (bool atPrompt : {false, true}) {
            SCOPED_TRACE(std::string(empty ? "HOME empty" : "HOME unset") +
                         (atPrompt ? ", at the prompt" : ", -d"));
            std::string said;
            int status = -1;
            if (atPrompt) {
                status = answerThePrompt(exe, "~/nohome", said);
            } else {
                ProcessResult r = runProcess({exe.string(), "-d", "~/nohome"}, cwd.path());
                status = r.status;
                said = r.err;
            }
            EXPECT_EQ(status, 1) << said;
            EXPECT_NE(said.find("HOME がないので「~」は使えません: ~/nohome"), std::string::npos)
                << said;
            EXPECT_FALSE(fs::exists(cwd.path() / "~")) << said;
            EXPECT_FALSE(fs::exists(exe.parent_path() / "~")) << said;
        }
    }
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST(SelfExtracting, NeverOverwritesAndRejectsDamage) {
    SfxFixture f;
    ASSERT_EQ(Library::instance()
                  .run("s  -gw2 -gu1 " + Q(f.archive.string()) + " " + Q(f.own.string() + "/"))
                  .code,
              UNLHA_OK);
    TempDir run;
    fs::path exe = copyAlone(f.own / "own.run", run.path());
    writeFile(run.path() / "own/a.txt", "mine");
    ProcessResult r = runProcess({exe.string()});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("own/a.txt"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(run.path() / "own/a.txt"), "mine");
    EXPECT_EQ(readFile(run.path() / "own/sub/b.txt"), sampleText(90000, 12));

    // One flipped byte in the middle of the big member's data.
    std::string bytes = readFile(exe);
    uint8_t tail[sfx::kSfxTrailerSize];
    std::memcpy(tail, bytes.data() + bytes.size() - sizeof tail, sizeof tail);
    auto trailer = sfx::decodeSfxTrailer(tail, bytes.size());
    ASSERT_TRUE(trailer);
    bytes[trailer->archiveOffset + trailer->archiveSize / 2] ^= 0x55;
    TempDir broken;
    writeFile(broken.path() / "own.run", bytes);
    fs::permissions(broken.path() / "own.run", fs::perms(0755));
    ProcessResult t = runProcess({(broken.path() / "own.run").string(), "--test"});
    EXPECT_NE(t.status, 0);
    EXPECT_NE(t.err.find("エラー"), std::string::npos);
}

TEST(SelfExtracting, StubIsStaticAndSmall) {
    const std::string stub = readFile(TOLVEK_SFX_STUB);
    ASSERT_GT(stub.size(), sizeof(Elf64_Ehdr));
    // Every .run carries it: a one-file .run stays a quarter of a megabyte.
    EXPECT_LE(stub.size(), 256u * 1024) << "the stub grew: what did it pull in?";
    Elf64_Ehdr eh;
    std::memcpy(&eh, stub.data(), sizeof eh);
    ASSERT_EQ(std::memcmp(eh.e_ident, ELFMAG, SELFMAG), 0);
    for (int i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        std::memcpy(&ph, stub.data() + eh.e_phoff + i * sizeof ph, sizeof ph);
        EXPECT_NE(ph.p_type, static_cast<uint32_t>(PT_INTERP)) << "needs a dynamic loader";
        EXPECT_NE(ph.p_type, static_cast<uint32_t>(PT_DYNAMIC))
            << "has shared-library dependencies";
    }
    // The stub alone carries no archive: it says so and fails.
    TempDir d;
    writeFile(d.path() / "stub", stub);
    fs::permissions(d.path() / "stub", fs::perms(0755));
    ProcessResult r = runProcess({(d.path() / "stub").string()});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("書庫"), std::string::npos) << r.err;
}

// lhasa looks for an archive only in the first 64 KiB of a file: it finds the
// one in a .run because the archive comes right after the stub's ELF headers.
TEST(SelfExtracting, LhasaListsAndExtractsARun) {
    if (!fs::exists("/usr/bin/lhasa")) GTEST_SKIP() << "lhasa is not installed";
    SfxFixture f;
    ASSERT_EQ(Library::instance().run("s  -gw2 " + Q(f.archive.string())).code, UNLHA_OK);
    const fs::path run = f.own / "own.run";
    ProcessResult l = runProcess({"/usr/bin/lhasa", "l", run.string()});
    EXPECT_EQ(l.status, 0) << l.out << l.err;
    EXPECT_NE(l.out.find("own/sub/b.txt"), std::string::npos) << l.out;
    TempDir out;
    ProcessResult x = lhasaExtract(run, out.path());
    ASSERT_EQ(x.status, 0) << x.out << x.err;
    EXPECT_EQ(asciiOnly(snapshot(out.path())), asciiOnly(f.source));
}

// A stub laid out otherwise than expected still makes a working layout: the
// archive after the whole stub, as plainly appended.
TEST(SelfExtracting, AStubOfAnotherShapeGetsTheArchiveAppended) {
    const std::string stub = readFile(TOLVEK_SFX_STUB);
    const std::vector<uint8_t> notElf(5000, 0x90);
    std::vector<uint8_t> oneSegment(stub.begin(), stub.end());
    // Every segment at offset 0: nothing to move behind the archive.
    Elf64_Ehdr eh;
    std::memcpy(&eh, oneSegment.data(), sizeof eh);
    for (int i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        std::memcpy(&ph, oneSegment.data() + eh.e_phoff + i * sizeof ph, sizeof ph);
        ph.p_offset = 0;
        std::memcpy(oneSegment.data() + eh.e_phoff + i * sizeof ph, &ph, sizeof ph);
    }
    for (const std::vector<uint8_t>* bytes : {&notElf, &std::as_const(oneSegment)}) {
        const sfx::RunLayout l = sfx::layOutRun(*bytes, 1234);
        EXPECT_EQ(l.head, *bytes);
        EXPECT_TRUE(l.rest.empty());
        EXPECT_EQ(l.archiveOffset, bytes->size());
        EXPECT_EQ(l.archiveSpan, 1234u);
    }
    // Ours: the archive right after the headers, the segments a whole page count later.
    const std::span<const uint8_t> ours(reinterpret_cast<const uint8_t*>(stub.data()), stub.size());
    const sfx::RunLayout l = sfx::layOutRun(ours, 1234);
    EXPECT_LT(l.archiveOffset, 64u * 1024);
    EXPECT_EQ(l.archiveSpan % 4096, 0u);
    EXPECT_EQ(l.head.size() + l.rest.size(), stub.size());
}

// The stub carries all it needs: in a root that holds nothing but the .run (no
// /proc, no iconv modules, no /etc) it finds itself and decodes a name stored
// in CP932 alone, 表 with its 0x5C trail byte.
TEST(SelfExtracting, ExtractsACp932NameInARootThatHoldsOnlyItself) {
    if (runProcess({"/usr/bin/unshare", "-r", "--root=/", "/bin/true"}).status != 0)
        GTEST_SKIP() << "unshare cannot give a process a root of its own here";
    TempDir d;
    writeFile(d.path() / "src/表.txt", "hyou\n");
    // -h0: no extended headers, so the name is its CP932 bytes and nothing else.
    auto a = Library::instance().run("a -h0 " + Q(d.str() + "/src/x.LZH") + " " +
                                     Q(d.str() + "/src/表.txt"));
    ASSERT_EQ(a.code, UNLHA_OK) << a.report;
    const fs::path root = d.path() / "root";
    fs::create_directories(root);
    auto s = Library::instance().run("s -gw2 " + Q(d.str() + "/src/x.LZH") + " " +
                                     Q(root.string() + "/"));
    ASSERT_EQ(s.code, UNLHA_OK) << s.report;

    ProcessResult r = runProcess({"/usr/bin/unshare", "-r", "--root=" + root.string(), "/x.run"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(readFile(root / "表.txt"), "hyou\n");
    Tree t = snapshot(root);
    t.erase("x.run");
    EXPECT_EQ(t.size(), 1u) << "something else came out beside 表.txt";
}

TEST(SelfExtracting, ListAndTestReadTheArchiveInsideAnExecutable) {
    SfxFixture f;
    ASSERT_EQ(Library::instance().run("s  -gw2 " + Q(f.archive.string())).code, UNLHA_OK);
    auto l = Library::instance().run("l " + Q((f.own / "own.run").string()));
    EXPECT_EQ(l.code, UNLHA_OK) << l.report;
    EXPECT_NE(l.report.find("own/sub/b.txt"), std::string::npos) << l.report;
    EXPECT_EQ(Library::instance().run("t " + Q((f.own / "own.run").string())).code, UNLHA_OK);
    // Adding to an executable would drop its stub: refused, left as it was.
    const std::string before = readFile(f.own / "own.run");
    auto a = Library::instance().run("a " + Q((f.own / "own.run").string()) + " " +
                                     Q((f.own / "a.txt").string()));
    EXPECT_EQ(a.code, UNLHA_ERR_BAD_ARCHIVE);
    EXPECT_EQ(readFile(f.own / "own.run"), before);
}

}  // namespace
}  // namespace archiver_test
