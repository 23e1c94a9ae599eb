// test_extract_safety.cpp - extraction's promises on crafted archives in real
// temporary folders: nothing lands outside the destination (names, planted
// links, link members), nothing existing is replaced, nothing half-written or
// failing its CRC stays, and modes and times come back as stored, folders last.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "extract_scratch.h"
#include "lzh/extract/extractor.h"
#include "lzh/extract/output_tree.h"
#include "lzh/os/process_umask.h"
#include "test_read_support.h"

namespace {

namespace fs = std::filesystem;
using lzh::EntryOutcome;
using lzh::ErrorKind;
using lzh_test::bytesOf;
using lzh_test::MemberPlan;

// Plans a plain file member with a level 2 header. The other fields keep the MemberPlan defaults,
// so a test that needs a wrong CRC, another method or a time stamp sets it on the result.
MemberPlan stored(std::string name, std::string data, std::string dir = {}) {
    MemberPlan s;
    s.level = 2;
    s.name = std::move(name);
    s.dir = std::move(dir);
    s.data = bytesOf(data);
    return s;
}

// Adds a 0x50 extension header holding the Unix mode, low byte first: 0120777 is 0xA1FF and is
// stored as FF A1. The default method suits folders and links, and a link gives its name as
// "name|target". A regular file has to pass a file method such as "-lh0-" and fill in its data
// afterwards.
MemberPlan unixEntry(std::string name, uint16_t mode, std::string method = "-lhd-") {
    MemberPlan s = stored(std::move(name), "");
    s.method = std::move(method);
    s.ext = {{0x50, {static_cast<uint8_t>(mode & 0xFF), static_cast<uint8_t>(mode >> 8)}}};
    return s;
}

using lzh_test::ExtractScratch;

// Each refused path steps into a folder and then climbs twice: "a/../../abs.txt" goes to a, back
// to the destination, then above it. The climb is split between directory and name in different
// ways, so the check has to hold for the joined path.
TEST(ExtractSafety, NamesThatLeaveTheDestinationAreRefusedAndNamed) {
    ExtractScratch s;
    auto report = s.extract({stored("a/../../abs.txt", "x"), stored("evil.txt", "x", "in/../.."),
                             stored("ok.txt", "fine"), stored("x.txt", "x", "a/../../outside")});
    ASSERT_EQ(report.entries.size(), 4u);
    // Index 2 is the harmless member. It sits between refused ones to show that a refusal does not
    // end the run.
    for (size_t i : {0u, 1u, 3u}) {
        EXPECT_EQ(report.entries[i].outcome, EntryOutcome::Refused) << report.entries[i].path;
        ASSERT_TRUE(report.entries[i].error);
        EXPECT_EQ(report.entries[i].error->kind, ErrorKind::RefusedPath);
        EXPECT_EQ(report.entries[i].error->member, report.entries[i].path);
    }
    EXPECT_EQ(report.entries[2].outcome, EntryOutcome::Extracted);
    EXPECT_FALSE(report.ok());
    // The listing covers the whole scratch root, so a file that landed beside the destination
    // would show up here, and so would a folder "a" or "in" made before the refusal.
    EXPECT_EQ(s.rootTree(), (std::vector<std::string>{"dest", "dest/ok.txt", "outside"}));
}

// Names stored absolute or with a drive land inside, marked; the root folder
// entry such archives carry is skipped without a word; and when two members
// come to one name the first stays and the second is reported as such.
TEST(ExtractSafety, AbsoluteNamesLandInsideAndCollisionsAreReported) {
    ExtractScratch s;
    MemberPlan root = stored("", "", "/");
    root.method = "-lhd-";
    MemberPlan dos = stored("C:\\WIN\\A.TXT", "dos");
    // At level 0 the backslashes act as separators and the capitals come out in lower case, so
    // "C:\WIN\A.TXT" loses its drive and becomes "win/a.txt".
    dos.level = 0;
    MemberPlan first = stored("\\same.txt", "first");
    first.level = 0;
    auto report = s.extract(
        {root, stored("abs.txt", "abs", "/top"), dos, first, stored("same.txt", "second")});
    // Five members go in and four results come out, because the root folder entry gets none.
    // Result indices are therefore one behind the member list: entries[0] is "abs.txt".
    ASSERT_EQ(report.entries.size(), 4u);
    const std::pair<std::string, bool> expected[] = {
        {"top/abs.txt", true}, {"win/a.txt", true}, {"same.txt", true}, {"same.txt", false}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(report.entries[i].path, expected[i].first) << i;
        EXPECT_EQ(report.entries[i].madeRelative, expected[i].second) << i;
    }
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(report.entries[i].outcome, EntryOutcome::Extracted);
    EXPECT_EQ(report.entries[3].outcome, EntryOutcome::KeptExisting);
    EXPECT_TRUE(report.entries[3].sameNameAsAnother);
    EXPECT_EQ(lzh_test::readFileBytes(s.dest / "same.txt"), bytesOf("first"));
    EXPECT_EQ(s.rootTree(),
              (std::vector<std::string>{"dest", "dest/same.txt", "dest/top", "dest/top/abs.txt",
                                        "dest/win", "dest/win/a.txt", "outside"}));
}

// The link exists before extraction starts. One member would write a file straight through it, the
// other would first have to create the folder "deeper" behind it, so both opening and making
// folders are covered.
TEST(ExtractSafety, APlantedLinkCannotCarryWritesOut) {
    ExtractScratch s;
    fs::create_directory_symlink(s.outside, s.dest / "planted");
    auto report =
        s.extract({stored("f.txt", "x", "planted"), stored("g.txt", "x", "planted/deeper")});
    for (const auto& e : report.entries) {
        EXPECT_EQ(e.outcome, EntryOutcome::Refused) << e.path;
        ASSERT_TRUE(e.error);
        EXPECT_EQ(e.error->kind, ErrorKind::RefusedPath);
    }
    EXPECT_TRUE(fs::is_empty(s.outside));
}

// Results stay in archive order although links are made after the files, so entries[3] is the link
// "good" even though its target "real/f.txt" is the last member. Had "into" been made as a link at
// its turn, the file "into/f.txt" would have landed in "real" and taken the name of the last
// member.
TEST(ExtractSafety, LinkMembersComeLastAndOnlyWhenTheyStayInside) {
    ExtractScratch s;
    MemberPlan out = unixEntry("esc|../outside", 0120777);
    MemberPlan abs = unixEntry("abs|/etc", 0120777);
    MemberPlan into = unixEntry("into|real", 0120777);  // a later file uses this name as a folder
    MemberPlan good = unixEntry("good|real/f.txt", 0120777);
    auto report = s.extract({out, abs, into, good, stored("f.txt", "through?", "into"),
                             stored("f.txt", "real", "real")});
    ASSERT_EQ(report.entries.size(), 6u);
    EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Refused);
    EXPECT_EQ(report.entries[1].outcome, EntryOutcome::Refused);
    // "into" became a real folder holding the file; the link is then kept out.
    EXPECT_EQ(report.entries[2].outcome, EntryOutcome::KeptExisting);
    EXPECT_EQ(report.entries[3].outcome, EntryOutcome::Extracted);
    // symlink_status looks at the entry itself. Plain is_directory would follow a link to "real"
    // and pass for the wrong reason.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(s.dest / "into")));
    EXPECT_EQ(lzh_test::readFileBytes(s.dest / "into/f.txt"), bytesOf("through?"));
    ASSERT_TRUE(fs::is_symlink(s.dest / "good"));
    EXPECT_EQ(fs::read_symlink(s.dest / "good"), "real/f.txt");
    EXPECT_FALSE(fs::exists(fs::symlink_status(s.dest / "esc")));
    EXPECT_TRUE(fs::is_empty(s.outside));
}

// A name can be taken by a file from before the run or by an earlier member of the same archive.
// Both give KeptExisting, and the first content stays.
TEST(ExtractSafety, ExistingFilesAreKeptUntouched) {
    ExtractScratch s;
    lzh_test::writeFile(s.dest / "keep.txt", bytesOf("mine"));
    auto report = s.extract(
        {stored("keep.txt", "theirs"), stored("dup.txt", "first"), stored("dup.txt", "second")});
    ASSERT_EQ(report.entries.size(), 3u);
    EXPECT_EQ(report.entries[0].outcome, EntryOutcome::KeptExisting);
    EXPECT_EQ(report.entries[0].error->kind, ErrorKind::Exists);
    EXPECT_EQ(report.entries[1].outcome, EntryOutcome::Extracted);
    EXPECT_EQ(report.entries[2].outcome, EntryOutcome::KeptExisting);
    EXPECT_EQ(lzh_test::readFileBytes(s.dest / "keep.txt"), bytesOf("mine"));
    EXPECT_EQ(lzh_test::readFileBytes(s.dest / "dup.txt"), bytesOf("first"));
}

TEST(ExtractSafety, FailingMembersLeaveNothingAndTheRestExtract) {
    ExtractScratch s;
    MemberPlan badCrc = stored("bad.txt", "corrupted?");
    // Replaces the stored checksum with one that does not match the data, so the mismatch shows
    // only once the member has been decoded.
    badCrc.crc = 0xBEEF;
    MemberPlan odd = stored("odd.bin", "?");
    odd.method = "-lh9-";
    auto report = s.extract({badCrc, odd, stored("after.txt", "still here")});
    ASSERT_EQ(report.entries.size(), 3u);
    EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Failed);
    EXPECT_EQ(report.entries[0].error->kind, ErrorKind::CrcMismatch);
    EXPECT_EQ(report.entries[1].outcome, EntryOutcome::Unsupported);
    EXPECT_EQ(report.entries[1].error->kind, ErrorKind::UnsupportedMethod);
    EXPECT_EQ(report.entries[2].outcome, EntryOutcome::Extracted);
    // No temporary file and no damaged file stays behind.
    EXPECT_EQ(lzh_test::listTree(s.dest), (std::vector<std::string>{"after.txt"}));
}

TEST(ExtractSafety, CancellingStopsAndRemovesThePartialFile) {
    ExtractScratch s;
    std::string big(300000, 'z');
    lzh::ExtractOptions o;
    // Returning false asks for a stop, here at the first progress call, while "big.txt" is still
    // being written.
    o.progress = [](uint64_t) { return false; };
    auto report = s.extract({stored("big.txt", big), stored("next.txt", "n")}, o);
    // The interrupted member is reported as Failed, and "next.txt" has no entry at all because it
    // was not started.
    ASSERT_EQ(report.entries.size(), 1u);
    EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Failed);
    ASSERT_TRUE(report.fatal);
    EXPECT_EQ(report.fatal->kind, ErrorKind::Cancelled);
    EXPECT_TRUE(fs::is_empty(s.dest));
}

// The read-only folder comes before the file that goes into it. Applying its mode at once would
// keep an ordinary user from creating "inner.txt", and creating that file would also move the
// folder's modification time away from the stored one.
TEST(ExtractSafety, ModesAndTimesAreRestoredFoldersLast) {
    ExtractScratch s;
    uint32_t mask = lzh::currentUmask();
    // 0104755 is a regular file with setuid and 0755. Only the permission bits should survive, cut
    // by the umask: with a mask of 027 the result is 0750.
    MemberPlan suid = unixEntry("tool", 0104755, "-lh0-");
    suid.data = bytesOf("#!/bin/sh\n");
    suid.stamp = 1000000000;
    MemberPlan ro = unixEntry("", 040555);
    ro.dir = "locked";
    ro.stamp = 1100000000;
    MemberPlan inside = stored("inner.txt", "in a read-only folder", "locked");
    inside.stamp = 1200000000;
    auto report = s.extract({suid, ro, inside});
    ASSERT_TRUE(report.ok());
    struct stat st {};
    ASSERT_EQ(::lstat((s.dest / "tool").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u & ~mask);  // never setuid from an archive
    EXPECT_EQ(st.st_mtime, 1000000000);
    ASSERT_EQ(::lstat((s.dest / "locked").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0555u & ~mask);
    EXPECT_EQ(st.st_mtime, 1100000000);  // set after the file inside was written
    ASSERT_EQ(::lstat((s.dest / "locked/inner.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1200000000);
}

TEST(ExtractFiles, ZeroBlocksBecomeHolesAndTheBytesStayTheSame) {
    ExtractScratch s;
    std::string data(1 << 20, '\0');
    data.replace(100000, 4, "mid!");
    std::string tail(300000, '\0');  // ends in a hole: the length must still be right
    // Large enough that its blocks are taken ahead, which the holes give back.
    std::string large(8 << 20, '\0');
    // Data in the middle and in the last three bytes leaves two long runs of zeros, and this file,
    // unlike "tail.bin", ends in real bytes.
    large.replace(large.size() / 2, 6, "middle");
    large.replace(large.size() - 3, 3, "end");
    auto report = s.extract(
        {stored("holes.bin", data), stored("tail.bin", "head" + tail), stored("large.bin", large)});
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(lzh_test::readFileBytes(s.dest / "holes.bin"), bytesOf(data));
    EXPECT_EQ(lzh_test::readFileBytes(s.dest / "tail.bin"), bytesOf("head" + tail));
    EXPECT_EQ(lzh_test::readFileBytes(s.dest / "large.bin"), bytesOf(large));
    // Where the file system keeps holes, most of the zeros take no space.
    fs::path probe = s.root.path() / "probe";
    lzh_test::writeFile(probe, {});
    // Growing an empty file without writing to it shows whether the file system allocates blocks
    // for untouched ranges. If it does, only the space check below is skipped, since the contents
    // have been compared already.
    fs::resize_file(probe, 1 << 20);
    struct stat st {};
    ASSERT_EQ(::stat(probe.c_str(), &st), 0);
    if (st.st_blocks != 0) GTEST_SKIP() << "this file system does not keep holes";
    for (const auto& [name, size] :
         {std::pair{"holes.bin", data.size()}, {"large.bin", large.size()}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(::stat((s.dest / name).c_str(), &st), 0);
        // st_blocks counts units of 512 bytes. For "holes.bin" the limit is 1048576 / 4 = 262144
        // bytes, or 512 blocks, which leaves ample room for the blocks around the few non-zero
        // bytes.
        EXPECT_LT(st.st_blocks * 512, static_cast<off_t>(size / 4));
    }
}

// The archive is written beside the destination and opened directly, as testArchive takes a reader
// and no output folder. Extracted here means that the member decoded and matched its CRC, and the
// destination must still be empty at the end.
TEST(TestArchive, ChecksEveryMemberAndWritesNothing) {
    ExtractScratch s;
    MemberPlan badCrc = stored("bad.txt", "corrupted?");
    badCrc.crc = 0xBEEF;
    fs::path archive = s.root.path() / "a.lzh";
    lzh_test::writeFile(archive, lzh_test::buildArchive({stored("ok.txt", "good"), badCrc}));
    auto r = lzh::ArchiveReader::open(archive);
    ASSERT_TRUE(r);
    auto report = lzh::testArchive(*r);
    ASSERT_EQ(report.entries.size(), 2u);
    EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Extracted);
    EXPECT_EQ(report.entries[1].outcome, EntryOutcome::Failed);
    EXPECT_EQ(report.entries[1].error->kind, ErrorKind::CrcMismatch);
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(fs::is_empty(s.dest));
}

}  // namespace
