// test_read_salvage.cpp - a damaged archive read as far as it is sound.
//
// A salvaging reader lists every header it can read (a member whose data the
// file cuts short, marked), then fails with where and why it stopped; past a
// broken header it goes on from the next header that checks out and says
// which bytes it passed over. Extraction then gives every member before the
// damage, never a part of the damaged one. Without salvage the first damage
// ends the walk, as a writer must see it.
//
// An archive cut exactly between two members is one without its end mark,
// which every reader takes as complete; "at every header" here means inside
// each one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "extract_scratch.h"
#include "lzh/common/crc16.h"
#include "lzh/encode/encoder.h"
#include "lzh/read/archive_reader.h"
#include "test_bytes.h"
#include "test_read_support.h"
#include "text/error_detail.h"

namespace salvage_test {

namespace fs = std::filesystem;
using lzh::ErrorKind;
using lzh_test::MemberPlan;

std::string text(size_t n, uint32_t seed) {
    const auto t = lzh_test::pseudoText(n, seed, {"salvage ", "the ", "archive ", "\n", "cut "});
    return std::string(t.begin(), t.end());
}

MemberPlan storedFile(int level, const std::string& name, const std::string& data) {
    MemberPlan m;
    m.level = level;
    m.name = name;
    m.os = level == 0 ? 0 : 'U';
    m.data = lzh_test::bytesOf(data);
    return m;
}

MemberPlan compressedFile(int level, const std::string& name, const std::string& data) {
    lzh::MemorySource in(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    lzh::MemorySink out;
    auto r = lzh::encodeStream(in, out, {});
    EXPECT_TRUE(r);
    MemberPlan m = storedFile(level, name, "");
    m.method = "-lh5-";
    m.data = out.bytes;
    m.originalSize = static_cast<uint32_t>(data.size());
    m.crc = lzh::crc16(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    return m;
}

struct Built {
    std::vector<uint8_t> bytes;
    std::vector<std::string> names, contents;
    std::vector<size_t> headerAt, dataAt, endAt;  // per member
};

Built build(const std::vector<std::pair<MemberPlan, std::string>>& plan) {
    Built b;
    for (const auto& [m, content] : plan) {
        const auto member = lzh_test::buildMember(m);
        b.headerAt.push_back(b.bytes.size());
        b.dataAt.push_back(b.bytes.size() + member.size() - m.data.size());
        b.bytes.insert(b.bytes.end(), member.begin(), member.end());
        b.endAt.push_back(b.bytes.size());
        b.names.push_back(m.name);
        b.contents.push_back(content);
    }
    b.bytes.push_back(0);
    return b;
}

// Levels 0, 1 and 2, stored and compressed, small and large.
Built mixedArchive() {
    const std::string big = text(40000, 1), small = "small file\n", mid = text(3000, 2);
    return build({{storedFile(2, "first.txt", small), small},
                  {compressedFile(1, "big.txt", big), big},
                  {storedFile(0, "LEVEL0.TXT", mid), mid},
                  {compressedFile(2, "mid.txt", mid), mid},
                  {storedFile(1, "last.txt", small), small}});
}

lzh::ReadOptions salvaging() {
    lzh::ReadOptions o;
    o.salvage = true;
    return o;
}

// `bytes` must outlive the reader.
lzh::ArchiveReader reader(const std::vector<uint8_t>& bytes, lzh::ReadOptions o = salvaging()) {
    auto r = lzh::ArchiveReader::fromSource(std::make_unique<lzh::MemorySource>(bytes), o);
    EXPECT_TRUE(r) << (r ? "" : text::errorDetail(r.error()));
    return std::move(*r);
}

struct Walk {
    std::vector<lzh::Member> members;
    std::optional<lzh::Error> stop;
};

Walk walk(lzh::ArchiveReader& r) {
    Walk w;
    for (;;) {
        auto m = r.next();
        if (!m) {
            w.stop = m.error();
            return w;
        }
        if (!*m) return w;
        w.members.push_back(**m);
    }
}

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

TEST(Salvage, CutInsideEveryHeaderAndDataListsAndExtractsWhatCameBefore) {
    const Built a = mixedArchive();
    std::set<size_t> cuts;
    for (size_t i = 0; i < a.names.size(); ++i) {
        for (size_t in : {size_t{1}, size_t{21}, (a.dataAt[i] - a.headerAt[i]) - 1})
            cuts.insert(a.headerAt[i] + in);
        for (size_t in : {size_t{1}, (a.endAt[i] - a.dataAt[i]) / 2, a.endAt[i] - a.dataAt[i] - 1})
            if (a.dataAt[i] + in < a.endAt[i]) cuts.insert(a.dataAt[i] + in);
    }
    for (size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const std::vector<uint8_t> bytes(a.bytes.begin(), a.bytes.begin() + cut);
        size_t whole = 0;  // members before the cut, whole
        while (whole < a.names.size() && a.endAt[whole] <= cut) ++whole;
        const bool inData = whole < a.names.size() && cut > a.dataAt[whole];
        if (whole == 0 && !inData) {
            // Inside the first header: no archive to speak of.
            EXPECT_FALSE(lzh::ArchiveReader::fromSource(std::make_unique<lzh::MemorySource>(bytes),
                                                        salvaging()));
            continue;
        }

        lzh::ArchiveReader r = reader(bytes);
        const Walk w = walk(r);
        ASSERT_EQ(w.members.size(), whole + (inData ? 1 : 0));
        for (size_t i = 0; i < w.members.size(); ++i) {
            EXPECT_EQ(w.members[i].path, lowered(a.names[i]));
            EXPECT_EQ(w.members[i].dataCutShort, i == whole);
        }
        ASSERT_TRUE(w.stop);
        EXPECT_EQ(w.stop->kind, ErrorKind::Truncated);
        EXPECT_TRUE(r.damage().empty()) << "nothing follows the cut to read on at";

        lzh_test::ExtractScratch s;
        lzh::ArchiveReader again = reader(bytes);
        const lzh::ExtractReport report = lzh::extractArchive(again, s.dest);
        ASSERT_TRUE(report.fatal);
        EXPECT_EQ(report.fatal->kind, ErrorKind::Truncated);
        std::vector<std::string> expected;
        for (size_t i = 0; i < whole; ++i) expected.push_back(lowered(a.names[i]));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lzh_test::listTree(s.dest), expected) << "nothing partial";
        for (size_t i = 0; i < whole; ++i)
            EXPECT_EQ(lzh_test::readFileBytes(s.dest / lowered(a.names[i])),
                      lzh_test::bytesOf(a.contents[i]));
        EXPECT_EQ(s.rootTree().size(), expected.size() + 2) << "nothing beside it either";
    }
}

// One broken header among twenty, at each level: the nineteen others read and
// extract, and the report says which bytes were passed over.
TEST(Salvage, ABrokenHeaderInTheMiddleIsPassedOver) {
    struct Breakage {
        const char* what;
        int level;
        size_t byte;  // in the header
    };
    const Breakage breakages[] = {
        {"level-0 checksum", 0, 1}, {"level-1 checksum", 1, 1}, {"level-2 header CRC", 2, 30},
        {"method id", 2, 3},        {"level byte", 1, 20},
    };
    for (const Breakage& b : breakages) {
        SCOPED_TRACE(b.what);
        std::vector<std::pair<MemberPlan, std::string>> plan;
        for (int i = 0; i < 20; ++i) {
            const std::string data = text(500 + 97 * i, 10 + i);
            const std::string name = "f" + std::to_string(i) + ".txt";
            plan.push_back(
                {i % 3 ? storedFile(b.level, name, data) : compressedFile(b.level, name, data),
                 data});
        }
        Built a = build(plan);
        const size_t broken = 9;
        a.bytes[a.headerAt[broken] + b.byte] ^= 0x5A;

        lzh::ArchiveReader r = reader(a.bytes);
        const Walk w = walk(r);
        EXPECT_FALSE(w.stop) << text::errorDetail(*w.stop);
        ASSERT_EQ(w.members.size(), 19u);
        ASSERT_EQ(r.damage().size(), 1u);
        EXPECT_EQ(r.damage()[0].offset, a.headerAt[broken]);
        EXPECT_EQ(r.damage()[0].length, a.endAt[broken] - a.headerAt[broken]);

        lzh_test::ExtractScratch s;
        lzh::ArchiveReader again = reader(a.bytes);
        const lzh::ExtractReport report = lzh::extractArchive(again, s.dest);
        EXPECT_FALSE(report.ok());
        EXPECT_EQ(report.damage.size(), 1u);
        EXPECT_FALSE(report.fatal);
        EXPECT_EQ(lzh_test::listTree(s.dest).size(), 19u);
        for (int i = 0; i < 20; ++i) {
            const fs::path f = s.dest / ("f" + std::to_string(i) + ".txt");
            if (i == static_cast<int>(broken)) {
                EXPECT_FALSE(fs::exists(f));
            } else {
                EXPECT_EQ(lzh_test::readFileBytes(f), lzh_test::bytesOf(plan[i].second));
            }
        }
    }
}

TEST(Salvage, ABrokenFirstHeaderIsPassedOverToo) {
    Built a = mixedArchive();
    a.bytes[1] ^= 0x01;  // level 2: the total length, so the header CRC fails
    lzh::ArchiveReader r = reader(a.bytes);
    const Walk w = walk(r);
    EXPECT_FALSE(w.stop);
    ASSERT_EQ(w.members.size(), 4u);
    EXPECT_EQ(w.members[0].path, "big.txt");
    ASSERT_EQ(r.damage().size(), 1u);
    EXPECT_EQ(r.damage()[0].offset, 0u);
    EXPECT_EQ(r.damage()[0].length, a.headerAt[1]);
}

// Without salvage the walk ends at the first damage, whatever follows.
TEST(Salvage, AStrictReaderStopsAtTheFirstDamage) {
    Built a = mixedArchive();
    a.bytes[a.headerAt[2] + 1] ^= 0x5A;  // level-0 checksum
    lzh::ArchiveReader r = reader(a.bytes, {});
    const Walk w = walk(r);
    EXPECT_EQ(w.members.size(), 2u);
    ASSERT_TRUE(w.stop);
    EXPECT_EQ(w.stop->kind, ErrorKind::BadHeader);
    EXPECT_TRUE(r.damage().empty());

    a.bytes[1] ^= 0x01;  // a broken first header: no archive at all to a writer
    EXPECT_FALSE(lzh::ArchiveReader::fromSource(std::make_unique<lzh::MemorySource>(a.bytes)));
}

// A level-2 header without a header CRC vouches for nothing: after damage it
// is where reading goes on only when what follows it checks out.
TEST(Salvage, AnUncheckedHeaderCountsOnlyWithASoundOneAfterIt) {
    MemberPlan unchecked = storedFile(2, "unchecked.txt", "no CRC in this header\n");
    unchecked.headerCrc = false;
    Built a = build({{storedFile(1, "a.txt", "a\n"), "a\n"},
                     {storedFile(1, "b.txt", "b\n"), "b\n"},
                     {unchecked, "no CRC in this header\n"},
                     {storedFile(1, "c.txt", "c\n"), "c\n"}});
    a.bytes[a.headerAt[1] + 1] ^= 0x5A;
    {
        lzh::ArchiveReader r = reader(a.bytes);
        const Walk w = walk(r);
        ASSERT_EQ(w.members.size(), 3u);
        EXPECT_EQ(w.members[1].path, "unchecked.txt");
    }
    // The member after it broken too: the unchecked one is passed over with it.
    a.bytes[a.headerAt[3] + 1] ^= 0x5A;
    a.bytes.insert(a.bytes.end() - 1, a.bytes.begin(), a.bytes.begin() + a.endAt[0]);
    lzh::ArchiveReader r = reader(a.bytes);
    const Walk w = walk(r);
    ASSERT_EQ(w.members.size(), 2u);
    EXPECT_EQ(w.members[0].path, "a.txt");
    EXPECT_EQ(w.members[1].path, "a.txt");
    ASSERT_EQ(r.damage().size(), 1u);
    EXPECT_EQ(r.damage()[0].offset, a.headerAt[1]);
}

}  // namespace salvage_test
