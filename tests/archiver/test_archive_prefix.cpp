// test_archive_prefix.cpp - what stands before an archive: another tool's
// self-extractor is a program and an archive; bytes of any other kind before
// an archive do not make one, and the archive is read all the same.
#include <gtest/gtest.h>

#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

fs::path madeArchive(const fs::path& d) {
    writeFile(d / "src" / "a.txt", sampleText(3000, 1));
    writeFile(d / "src" / "b.txt", sampleText(300, 2));
    const ProcessResult a =
        tool({"a", "-r2", (d / "made.lzh").string(), (d / "src").string() + "/"});
    EXPECT_EQ(a.status, UNLHA_OK) << a.err;
    return d / "made.lzh";
}

TEST(ArchivePrefix, OnlyAProgramMakesASelfExtractor) {
    TempDir d;
    const std::string archive = readFile(madeArchive(d.path()));
    const std::string elf = readFile("/bin/true").substr(0, 4096);
    struct Prefix {
        const char* what;
        std::string bytes;
        const char* name;
        bool marked;
    };
    const Prefix prefixes[] = {
        {"42 zero bytes", std::string(42, '\0'), "zeros.lzh", false},
        {"a mail header", "From: someone\nSubject: files\n\n", "mail.lzh", false},
        {"an ELF program", elf, "sfx.bin", true},
        {"an MS-DOS program", "MZ" + std::string(510, '\x90'), "sfx.exe", true},
        {"an Amiga hunk file", std::string("\0\0\x03\xF3", 4) + std::string(60, '\0'), "sfx.run",
         true},
        {"a .COM program, which has no magic number", "\xEB\x1C" + std::string(300, 'x'), "SFX.COM",
         true},
        {"the same bytes under another name", "\xEB\x1C" + std::string(300, 'x'), "sfx.lzh", false},
    };
    for (const Prefix& p : prefixes) {
        SCOPED_TRACE(p.what);
        writeFile(d.path() / p.name, p.bytes + archive);
        const ProcessResult l = tool({"l", (d.path() / p.name).string()});
        EXPECT_EQ(l.status, UNLHA_OK) << l.err;
        EXPECT_EQ(l.out.find("(自己解凍ファイル)") != std::string::npos, p.marked) << l.out;
    }
}

}  // namespace
}  // namespace archiver_test
