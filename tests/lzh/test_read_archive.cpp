// test_read_archive.cpp - ArchiveReader over whole archives: members in order,
// data checked by size and CRC, members of unknown methods skipped so the
// ones after them still read, files that are not archives named so, and the
// walk that reads each header again as it comes giving what members() keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lzh/read/archive_reader.h"
#include "test_read_support.h"
#include "text/error_detail.h"

namespace {

using lzh::ErrorKind;
using lzh_test::bytesOf;
using lzh_test::MemberPlan;

// Fields not set here keep MemberPlan's defaults, so a test can take the returned plan and change
// just its method or CRC before passing it to buildArchive.
MemberPlan storedMember(std::string name, std::string data, int level = 2) {
    MemberPlan s;
    s.level = level;
    s.name = std::move(name);
    s.data = bytesOf(data);
    return s;
}

lzh::ArchiveReader openBytes(const std::vector<uint8_t>& bytes) {
    auto r = lzh::ArchiveReader::fromSource(std::make_unique<lzh::MemorySource>(bytes));
    EXPECT_TRUE(r) << (r ? "" : text::errorDetail(r.error()));
    return std::move(*r);
}

TEST(ArchiveReader, UnknownMethodIsReportedAndTheNextMemberReads) {
    MemberPlan odd = storedMember("odd.bin", "whatever");
    odd.method = "-lh2-";  // an experiment of LHa 2 that no reader decodes
    auto bytes = lzh_test::buildArchive({odd, storedMember("good.txt", "good data", 1)});
    auto r = openBytes(bytes);
    auto first = r.next();
    ASSERT_TRUE(first && *first);
    lzh::MemorySink sink;
    auto s = r.decode(**first, sink);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().kind, ErrorKind::UnsupportedMethod);
    EXPECT_EQ(s.error().member, "odd.bin");
    auto second = r.next();
    ASSERT_TRUE(second && *second);
    EXPECT_EQ((*second)->path, "good.txt");
    ASSERT_TRUE(r.decode(**second, sink));
    EXPECT_EQ(std::string(sink.bytes.begin(), sink.bytes.end()), "good data");
    auto end = r.next();
    ASSERT_TRUE(end);
    EXPECT_FALSE(*end);
}

TEST(ArchiveReader, MembersNotDecodedAreSkipped) {
    auto bytes = lzh_test::buildArchive(
        {storedMember("a", "aaaa"), storedMember("b", "bbbb", 0), storedMember("c", "cc", 3)},
        false);
    auto r = openBytes(bytes);
    std::string names;
    for (;;) {
        auto m = r.next();
        ASSERT_TRUE(m) << text::errorDetail(m.error());
        if (!*m) break;  // no end mark: the physical end ends the archive
        names += (*m)->path;
    }
    EXPECT_EQ(names, "abc");
}

TEST(ArchiveReader, DataThatFailsItsChecksIsReported) {
    struct Case {
        const char* what;
        MemberPlan plan;
        bool cut;
        ErrorKind expect;
    };
    MemberPlan badCrc = storedMember("f", "content");
    badCrc.crc = 0x1111;
    MemberPlan shortData = storedMember("f", "content");
    const Case cases[] = {
        {"CRC mismatch", badCrc, false, ErrorKind::CrcMismatch},
        {"data cut short", shortData, true, ErrorKind::Truncated},
    };
    for (const auto& c : cases) {
        auto bytes = lzh_test::buildArchive({c.plan}, false);
        // With no end mark, the file ends in the member's data, so the cut leaves the header
        // whole: next() succeeds and decode() reports the loss.
        if (c.cut) bytes.resize(bytes.size() - 3);
        auto r = openBytes(bytes);
        auto m = r.next();
        ASSERT_TRUE(m && *m) << c.what;
        lzh::NullSink sink;
        auto s = r.decode(**m, sink);
        ASSERT_FALSE(s) << c.what;
        EXPECT_EQ(s.error().kind, c.expect) << c.what;
        EXPECT_EQ(s.error().member, "f") << c.what;
    }
}

// next() reads every header a second time, after the first walk weighed the
// names and found the damage: what it gives must be what that walk saw, names
// read in the encoding the whole archive chose (EUC-JP here, though each name
// alone would also read as CP932), a broken header passed over, the member
// the file cuts short marked, and the damage that ended it after the last.
TEST(ArchiveReader, TheSecondWalkGivesWhatTheFirstFound) {
    std::vector<MemberPlan> plan;
    for (const char* name : {"\xBC\xCC\xBF\xBF.jpg", "readme.txt", "broken.txt",
                             "\xA5\xC6\xA5\xB9\xA5\xC8.txt", "cut.bin"}) {
        MemberPlan m = storedMember(name, std::string(40, 'x') + name);
        m.os = 'U';
        plan.push_back(m);
    }
    std::vector<uint8_t> bytes = lzh_test::buildArchive(plan, false);
    const std::string broken = "broken.txt";
    auto at = std::search(bytes.begin(), bytes.end(), broken.begin(), broken.end());
    ASSERT_NE(at, bytes.end());
    *at ^= 0x20;                      // its header's CRC no longer holds
    bytes.resize(bytes.size() - 10);  // and the last member's data is cut short
    lzh::ReadOptions salvage;
    salvage.salvage = true;
    auto r = lzh::ArchiveReader::fromSource(std::make_unique<lzh::MemorySource>(bytes), salvage);
    ASSERT_TRUE(r);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<lzh::Member> walked;
        for (;;) {
            auto m = r->next();
            if (!m) {
                ASSERT_TRUE(r->stop());
                EXPECT_EQ(m.error().kind, r->stop()->kind);
                break;
            }
            ASSERT_TRUE(*m) << "a cut member ends the walk with its damage";
            walked.push_back(std::move(**m));
        }
        const std::vector<lzh::Member>& kept = r->members();
        ASSERT_EQ(walked.size(), 4u);
        ASSERT_EQ(kept.size(), walked.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(walked[i].path, kept[i].path) << i;
            EXPECT_EQ(walked[i].headerOffset, kept[i].headerOffset) << i;
            EXPECT_EQ(walked[i].dataCutShort, kept[i].dataCutShort) << i;
        }
        EXPECT_EQ(walked[0].path, "\xE5\x86\x99\xE7\x9C\x9F.jpg");              // 写真
        EXPECT_EQ(walked[2].path, "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.txt");  // テスト
        EXPECT_TRUE(walked[3].dataCutShort);
        EXPECT_EQ(r->damage().size(), 1u);
        r->rewind();
    }
}

TEST(ArchiveReader, FilesThatAreNotArchives) {
    lzh_test::TempDir dir;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ErrorKind expect;
    };
    auto badFirst = lzh_test::buildArchive({storedMember("x", "y", 0)});
    // In a level 0 header byte 1 is the checksum itself. Flipping it leaves the method id intact,
    // so the start still looks like a header and gives BadHeader, not NotAnArchive.
    badFirst[1] ^= 0xFF;  // a header at the start that fails its checksum
    const Case cases[] = {
        {"empty file", {}, ErrorKind::NotAnArchive},
        {"text", bytesOf("hello, this is not an archive at all"), ErrorKind::NotAnArchive},
        {"damaged first header", badFirst, ErrorKind::BadHeader},
    };
    for (const auto& c : cases) {
        auto path = dir.path() / "file";
        lzh_test::writeFile(path, c.bytes);
        auto r = lzh::ArchiveReader::open(path);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().kind, c.expect) << c.what;
    }
    // Nothing was written under this name, so the open itself fails, which must stay distinct from
    // a file with the wrong content.
    auto missing = lzh::ArchiveReader::open(dir.path() / "missing.lzh");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::Io);
}

TEST(ArchiveReader, SelfExtractingFileOpensAtItsArchive) {
    // The filler holds no "-" byte and so no method id, which makes offset 5000 the first place a
    // header can be found.
    std::vector<uint8_t> file(5000, 0xCC);
    auto archive = lzh_test::buildArchive({storedMember("inside.txt", "payload")});
    file.insert(file.end(), archive.begin(), archive.end());
    auto r = openBytes(file);
    EXPECT_EQ(r.archiveStart(), 5000u);
    auto m = r.next();
    ASSERT_TRUE(m && *m);
    EXPECT_EQ((*m)->path, "inside.txt");
}

}  // namespace
