// test_start_dispatch.cpp - files the program is started with: an LZH archive
// by its content is extracted whatever its name, anything else goes to the
// drop dispatch. Real files (real archives among them) in a temporary folder;
// the operation itself is recorded, not run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/archive_content.h"
#include "app/core/start_dispatch.h"
#include "platform/posix_file_system.h"
#include "recording_runner.h"
#include "recording_user.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;
using app::Operation;
using app::OperationRequest;

std::string bytesOf(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A level-2 and a level-0 archive as other tools write them.
const std::string kLevel2 = bytesOf(TOLVEK_FIXTURE_ARCHIVE);
const std::string kLevel0 = bytesOf(TOLVEK_FIXTURE_ARCHIVE_LEVEL0);

TEST(ArchiveContent, TellsAnArchiveByWhatItHoldsNotByItsName) {
    ASSERT_FALSE(kLevel2.empty());
    ASSERT_FALSE(kLevel0.empty());
    TempTree tree;
    std::string damaged = kLevel2;
    damaged[1] =
        static_cast<char>(damaged[1] ^ 0x5a);  // the level-2 header's size: no longer checks out
    const std::string elf = std::string(
                                "\x7f"
                                "ELF",
                                4) +
                            std::string(3000, '\x90');
    const struct {
        const char* name;
        std::string content;
        bool archive;
    } rows[] = {
        {"x.lzh", kLevel2, true},
        {"x.lha", kLevel2, true},
        {"x.LZH", kLevel2, true},
        {"x.LHA", kLevel0, true},
        {"download", kLevel2, true},  // no extension at all
        {"elf-sfx", elf + kLevel2, true},
        {"dos-sfx.exe", std::string("MZ") + std::string(4000, '\0') + kLevel2, true},
        {"notes.lzh", "plain text, no archive\n", false},
        {"empty.lzh", std::string(), false},
        {"end-mark-only.lzh", std::string(1, '\0'), false},
        {"damaged.lzh", damaged, false},
        // A tarball holding an archive further in is the tarball, not the archive.
        {"bundle.tar", std::string(512, 'T') + kLevel2, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(app::holdsLzhArchive(tree.file(row.name, row.content)), row.archive) << row.name;
    }
    EXPECT_FALSE(app::holdsLzhArchive(tree.folder("folder.lzh")));
    EXPECT_FALSE(app::holdsLzhArchive(tree.path("missing.lzh")));
}

TEST(OpenAtStart, ArchivesAreExtractedAndTheRestIsDropped) {
    TempTree tree;
    const std::string lower = tree.file("d/x.lzh", kLevel2), lha = tree.file("d/y.lha", kLevel2);
    const std::string notes = tree.file("d/notes.lzh", "plain text\n");
    const std::string a = tree.file("d/a.txt"), pics = tree.folder("d/pics");
    const struct {
        const char* name;
        std::vector<std::string> items;
        std::vector<OperationRequest> ran;
    } rows[] = {
        {"an archive by any name", {lower}, {{Operation::LZH_Extract, lower, false}}},
        {"text named .lzh: compressed as a drop is",
         {notes},
         {{Operation::LZH_Files, notes, false}}},
        {"each archive on its own, then the rest as one drop",
         {lower, notes, lha, a},
         {{Operation::LZH_Extract, lower, false},
          {Operation::LZH_Extract, lha, false},
          {Operation::LZH_Files, tree.path("d") + " notes.lzh a.txt", false}}},
        {"a folder", {pics}, {{Operation::LZH_Folder, pics, false}}},
        {"nothing", {}, {}},
    };
    platform::PosixFileSystem fileSystem;
    for (const auto& row : rows) {
        RecordingUser user;
        RecordingRunner runner;
        app::openAtStart(row.items, fileSystem, user, runner);
        EXPECT_EQ(runner.requests, row.ran) << row.name;
        EXPECT_TRUE(user.messages.empty()) << row.name;
    }
}

}  // namespace
