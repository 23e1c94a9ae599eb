// test_sfx_windows.cpp - `s --target=windows` and the .exe it makes, seen from
// Linux: the library and the reference tools read the archive inside, the
// sections of the stub move behind it, the stub needs nothing but the system.
// (The .exe itself runs in tests/windows/, under wine.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <set>

#include "sfx/pe_layout.h"
#include "sfx/sfx_trailer.h"
#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}
uint32_t le32(std::span<const uint8_t> b, size_t at) {
    return le32(std::string(reinterpret_cast<const char*>(b.data()), b.size()), at);
}

struct PeSections {
    uint32_t fileAlignment = 0;
    uint32_t headersSize = 0;
    std::vector<uint32_t> rawOffsets;
};

PeSections sectionsOf(const std::string& b) {
    PeSections p;
    const size_t pe = le32(b, 0x3C);
    const size_t sections =
        static_cast<unsigned char>(b[pe + 6]) | static_cast<unsigned char>(b[pe + 7]) << 8;
    const size_t optionalSize =
        static_cast<unsigned char>(b[pe + 20]) | static_cast<unsigned char>(b[pe + 21]) << 8;
    const size_t opt = pe + 24;
    p.fileAlignment = le32(b, opt + 36);
    p.headersSize = le32(b, opt + 60);
    for (size_t i = 0; i < sections; ++i)
        p.rawOffsets.push_back(le32(b, opt + optionalSize + 40 * i + 20));
    return p;
}

struct ExeFixture {
    TempDir d;
    fs::path archive;
    fs::path exe;
    Tree source;

    ExeFixture() {
        writeFile(d.path() / "own/a.txt", sampleText(3000, 41));
        writeFile(d.path() / "own/sub/表.txt", sampleText(70000, 42));
        fs::create_directories(d.path() / "own/empty");
        source = snapshot(d.path());
        archive = d.path() / "own.LZH";
        auto a = Library::instance().run("a " + Q(archive.string()) + " " + Q(d.str() + "/") +
                                         " -x1 -r2 " + Q("own"));
        if (a.code != UNLHA_OK) throw std::runtime_error(a.report);
        exe = d.path() / "own.exe";
    }
};

TEST(WindowsSfx, TargetSwitchMakesAnExeThatTheLibraryReads) {
    ExeFixture f;
    auto s = Library::instance().run("s  -gw3 -gu1 --target=windows " + Q(f.archive.string()) +
                                     " " + Q(f.d.str() + "/"));
    ASSERT_EQ(s.code, UNLHA_OK) << s.report;
    EXPECT_NE(s.report.find("own.exe"), std::string::npos) << s.report;
    EXPECT_NE(s.report.find("Windows 用"), std::string::npos) << s.report;
    EXPECT_FALSE(fs::exists(f.d.path() / "own.run"));
    struct stat st {};
    ASSERT_EQ(::stat(f.exe.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "Linux does not run an .exe";
    const std::string bytes = readFile(f.exe);
    EXPECT_EQ(bytes.substr(0, 2), "MZ");

    auto l = Library::instance().run("l " + Q(f.exe.string()));
    EXPECT_EQ(l.code, UNLHA_OK) << l.report;
    EXPECT_NE(l.report.find("own/sub/表.txt"), std::string::npos) << l.report;
    EXPECT_EQ(Library::instance().run("t " + Q(f.exe.string())).code, UNLHA_OK);
    TempDir out;
    auto e = Library::instance().run("e " + Q(f.exe.string()) + " " + Q(out.str() + "/"));
    EXPECT_EQ(e.code, UNLHA_OK) << e.report;
    EXPECT_EQ(snapshot(out.path()), f.source);

    // An .exe is already self-extracting; "linux" is the default and the .run.
    EXPECT_EQ(Library::instance().run("s --target=windows " + Q(f.exe.string())).code,
              UNLHA_ERR_BAD_ARCHIVE);
    EXPECT_EQ(Library::instance().run("s --target=linux " + Q(f.archive.string())).code, UNLHA_OK);
    EXPECT_TRUE(fs::exists(f.d.path() / "own.run"));
    auto bad = Library::instance().run("s --target=macos " + Q(f.archive.string()));
    EXPECT_EQ(bad.code, UNLHA_ERR_COMMAND);
    EXPECT_NE(bad.report.find("linux か windows"), std::string::npos) << bad.report;
}

TEST(WindowsSfx, TheToolTakesTheSwitchToo) {
    ExeFixture f;
    ProcessResult r = tool({"s", "--target=windows", "-gw2", f.archive.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(f.exe));
}

// lhasa takes the first bytes that look like a header in the first 64 KiB,
// and bsdtar looks in the first 20 KiB of a PE file: the archive right after
// the PE headers is where both find it.
TEST(WindowsSfx, LhasaBsdtarAnd7zReadTheArchiveInside) {
    ExeFixture f;
    ASSERT_EQ(Library::instance().run("s -gw2 --target=windows " + Q(f.archive.string())).code,
              UNLHA_OK);
    if (fs::exists("/usr/bin/lhasa")) {
        ProcessResult l = runProcess({"/usr/bin/lhasa", "l", f.exe.string()});
        EXPECT_EQ(l.status, 0) << l.out << l.err;
        EXPECT_NE(l.out.find("own/a.txt"), std::string::npos) << l.out;
        TempDir out;
        ProcessResult x = lhasaExtract(f.exe, out.path());
        EXPECT_EQ(x.status, 0) << x.out << x.err;
        EXPECT_EQ(asciiOnly(snapshot(out.path())), asciiOnly(f.source));
    }
    // 7z takes a PE for a list of sections; told the type, it reads the archive.
    if (fs::exists("/usr/bin/7z")) {
        ProcessResult l = runProcess({"/usr/bin/7z", "l", "-tlzh", f.exe.string()});
        EXPECT_EQ(l.status, 0) << l.out << l.err;
        EXPECT_NE(l.out.find("own/a.txt"), std::string::npos) << l.out;
    }
    if (fs::exists("/usr/bin/bsdtar")) {
        TempDir out;
        ProcessResult x = bsdtarExtract(f.exe, out.path());
        EXPECT_EQ(x.status, 0) << x.out << x.err;
        EXPECT_EQ(snapshot(out.path()), f.source);
    }
}

TEST(PeLayout, SectionsMoveBehindTheArchiveByWholeFileAlignmentUnits) {
    const std::string stub = readFile(TOLVEK_SFX_STUB_WINDOWS);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(stub.data()),
                                         stub.size());
    const PeSections before = sectionsOf(stub);
    ASSERT_GT(before.fileAlignment, 0u);
    for (uint64_t archiveSize : {uint64_t{1}, uint64_t{511}, uint64_t{70000}}) {
        SCOPED_TRACE(archiveSize);
        const sfx::RunLayout l = sfx::layOutExe(bytes, archiveSize);
        EXPECT_EQ(l.archiveOffset, before.headersSize);
        EXPECT_LT(l.archiveOffset, 64u * 1024) << "lhasa would not find the archive";
        EXPECT_EQ(l.archiveSpan % before.fileAlignment, 0u);
        EXPECT_GE(l.archiveSpan, archiveSize);
        EXPECT_LT(l.archiveSpan, archiveSize + before.fileAlignment);
        EXPECT_EQ(l.head.size() + l.rest.size(), stub.size());
        const std::string head(l.head.begin(), l.head.end());
        const PeSections after = sectionsOf(head + std::string(64, '\0'));
        ASSERT_EQ(after.rawOffsets.size(), before.rawOffsets.size());
        for (size_t i = 0; i < before.rawOffsets.size(); ++i)
            if (before.rawOffsets[i] != 0)
                EXPECT_EQ(after.rawOffsets[i], before.rawOffsets[i] + l.archiveSpan) << i;
    }

    // What cannot be laid in gets the archive after its end: not a PE, or a
    // signed one, whose signature covers the offsets.
    std::vector<uint8_t> notPe(3000, 0x90);
    std::vector<uint8_t> signedPe(bytes.begin(), bytes.end());
    const size_t pe = le32(bytes, 0x3C);
    const size_t securitySize = pe + 24 + 112 + 8 * 4 + 4;
    signedPe[securitySize] = 0x10;
    for (const std::vector<uint8_t>* b : {&notPe, &signedPe}) {
        const sfx::RunLayout l = sfx::layOutExe(*b, 1234);
        EXPECT_EQ(l.head, *b);
        EXPECT_TRUE(l.rest.empty());
        EXPECT_EQ(l.archiveOffset, b->size());
        EXPECT_EQ(l.archiveSpan, 1234u);
    }
}

// Every .exe carries the stub: it must start on a bare Windows, so it may
// import only the system's own DLLs, and it stays as small as the Linux one.
TEST(WindowsSfx, StubNeedsOnlyTheSystemsDllsAndIsSmall) {
    const std::string stub = readFile(TOLVEK_SFX_STUB_WINDOWS);
    EXPECT_LE(stub.size(), 256u * 1024) << "the stub grew: what did it pull in?";
    ProcessResult p =
        runProcess({"/usr/bin/x86_64-w64-mingw32-objdump", "-p", TOLVEK_SFX_STUB_WINDOWS});
    ASSERT_EQ(p.status, 0) << p.err;
    std::vector<std::string> dlls;
    for (size_t at = p.out.find("DLL Name: "); at != std::string::npos;
         at = p.out.find("DLL Name: ", at + 1)) {
        std::string name = p.out.substr(at + 10, p.out.find('\n', at) - at - 10);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        dlls.push_back(name);
    }
    EXPECT_FALSE(dlls.empty()) << p.out;
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "shell32.dll",
                                          "ole32.dll",    "msvcrt.dll", "advapi32.dll"};
    for (const std::string& dll : dlls)
        EXPECT_TRUE(system.count(dll)) << dll << " is not the system's";
}

}  // namespace
}  // namespace archiver_test
