// test_decode_pmarc.cpp - the PMarc methods: hand-built streams that pin the
// format's rules (recency ranks, match kinds that widen with the output, codes
// sent anew at fixed points), and real PMarc data cut and damaged at many
// places, which must end in an error value, never a crash or a wrong length.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lzh/decode/decoder.h"
#include "lzh/read/archive_reader.h"
#include "test_decode.h"
#include "test_read_support.h"
#include "tests/support/interop_corpus.h"
#include "text/error_detail.h"

namespace {

namespace fs = std::filesystem;
using lzh::ErrorKind;
using lzh::Method;
using lzh_test::BitWriter;

const fs::path kInteropArchives = TOLVEK_INTEROP_DIR;

using lzh_test::decode;

// Before any output, 'a' 'b' 'c' have recency ranks 65-67: the list starts at
// the space, so printable ASCII comes first.
constexpr unsigned kRankOfA = 'a' - ' ';

// -pm1- with rank tree 16, (a(b(c(d(ef))))): class d (ranks 64-127) is 1110.
void pm1Literal(BitWriter& w, unsigned rank) {
    w.put(0b1110, 4);
    w.put(rank - 64, 6);
}

std::vector<uint8_t> pm1Abc() {
    BitWriter w;
    w.put(16, 5);  // rank tree
    w.put(1, 1);   // a run of literals
    w.put(2, 2);   //   of 3
    pm1Literal(w, kRankOfA);
    pm1Literal(w, kRankOfA + 1);  // 'a' moved to rank 0, 'b' stays behind it
    pm1Literal(w, kRankOfA + 2);
    // The match after the run: under 64 bytes only kinds 0 and 2 exist, so
    // one bit chooses; kind 2 sends a length (11 000 = 6) and 6 offset bits.
    w.put(1, 1);
    w.put(0b11, 2);
    w.put(0, 3);
    w.put(2, 6);  // distance 3
    w.put(0, 1);  // a match command
    w.put(0, 1);  //   of kind 0: two bytes
    w.put(2, 6);
    return w.finish();
}

TEST(PmarcDecoders, Pm1RunsRanksAndEarlyMatchKinds) {
    auto r = decode(Method::Pm1, pm1Abc(), 11);
    ASSERT_TRUE(r.status) << text::errorDetail(r.status.error());
    EXPECT_EQ(r.out, "abcabcabcab");
}

TEST(PmarcDecoders, Pm1MatchBeforeTheStartIsCorrupt) {
    BitWriter w;
    w.put(31, 5);  // no rank tree: every literal is of class 0-15
    w.put(1, 1);
    w.put(0, 2);  // a run of 1
    w.put(0, 4);  // rank 0: the space
    w.put(0, 1);  // then kind 0
    w.put(1, 6);  //   from distance 2, one byte before the start
    auto r = decode(Method::Pm1, w.finish(), 3);
    ASSERT_FALSE(r.status);
    EXPECT_EQ(r.status.error().kind, ErrorKind::CorruptData) << text::errorDetail(r.status.error());
}

// -pm2- opening: an unused bit, then a symbol code of 10 symbols where the
// eight used ones (literal classes 0-6, match class 0) have length 3, and a
// distance code with one width.
void pm2Opening(BitWriter& w) {
    w.put(0, 1);
    w.put(10, 5);  // symbols
    w.put(3, 3);   // shortest length
    w.put(1, 3);   // one bit per length: 1 = the shortest, 0 = unused
    for (unsigned used : {1, 1, 1, 1, 1, 1, 1, 0, 1, 0}) w.put(used, 1);
    for (unsigned len : {1, 0, 0, 0, 0}) w.put(len, 3);
}

TEST(PmarcDecoders, Pm2LiteralClassesAndShortMatches) {
    BitWriter w;
    pm2Opening(w);
    for (unsigned rank : {kRankOfA, kRankOfA + 1, kRankOfA + 2}) {
        w.put(4, 3);  // literal class 4: ranks 64-95
        w.put(rank - 64, 5);
    }
    for (int i = 0; i < 6; ++i) {
        w.put(7, 3);  // symbol 8 (code 111): match class 0, two bytes
        w.put(2, 6);  // distance 3
    }
    w.put(0, 3);  // literal class 0: ranks 0-7
    w.put(2, 3);  // 'a', behind the 'c' and 'b' just written
    auto r = decode(Method::Pm2, w.finish(), 16);
    ASSERT_TRUE(r.status) << text::errorDetail(r.status.error());
    EXPECT_EQ(r.out, "abcabcabcabcabca");
}

TEST(PmarcDecoders, Pm2HostileCodesAreCorrupt) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, unsigned>> bits;
    };
    const Case cases[] = {
        {"a single symbol from an empty count", {{0, 1}, {0, 5}, {0, 3}}},
        {"a match class past the length classes",
         {{0, 1}, {31, 5}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}}},
        {"an over-full symbol code", {{0, 1}, {3, 5}, {1, 3}, {1, 3}, {1, 1}, {1, 1}, {1, 1}}},
    };
    for (const auto& c : cases) {
        BitWriter w;
        for (auto [v, n] : c.bits) w.put(v, n);
        for (int i = 0; i < 8; ++i) w.put(0, 8);
        auto r = decode(Method::Pm2, w.finish(), 64);
        ASSERT_FALSE(r.status) << c.what;
        EXPECT_EQ(r.status.error().kind, ErrorKind::CorruptData)
            << c.what << ": " << text::errorDetail(r.status.error());
    }
}

struct PackedMember {
    Method method;
    std::vector<uint8_t> data;
    uint64_t originalSize;
};

// The first member of each PMarc archive of the interop set.
std::vector<PackedMember> realPmarcMembers() {
    std::vector<PackedMember> out;
    for (const char* rel : {"pmarc124/pm1.pma", "pmarc2/pm2.pma", "pmarc124/mtcd.pma"}) {
        auto reader = lzh::ArchiveReader::open(kInteropArchives / rel);
        if (!reader) continue;
        auto m = reader->next();
        if (!m || !*m) continue;
        const lzh::Member& member = **m;
        auto bytes = lzh_test::readFileBytes(kInteropArchives / rel);
        auto first = bytes.begin() + static_cast<ptrdiff_t>(member.dataOffset());
        out.push_back(
            {*lzh::methodFromId(member.method),
             std::vector<uint8_t>(first, first + static_cast<ptrdiff_t>(member.packedSize)),
             member.originalSize});
    }
    return out;
}

TEST(PmarcDecoders, RealDataCutOrDamagedEndsInAnError) {
    TOLVEK_NEEDS_INTEROP(fs::is_directory(kInteropArchives), kInteropArchives);
    auto members = realPmarcMembers();
    ASSERT_EQ(members.size(), 3u);
    for (const auto& m : members) {
        SCOPED_TRACE(std::string(lzh::methodId(m.method)));
        auto whole = decode(m.method, m.data, m.originalSize);
        ASSERT_TRUE(whole.status) << text::errorDetail(whole.status.error());
        ASSERT_EQ(whole.out.size(), m.originalSize);
        for (size_t cut = 0; cut + 2 < m.data.size(); cut += 1 + m.data.size() / 97) {
            std::vector<uint8_t> part(m.data.begin(), m.data.begin() + static_cast<ptrdiff_t>(cut));
            auto r = decode(m.method, part, m.originalSize);
            ASSERT_FALSE(r.status) << "cut at " << cut;
            EXPECT_TRUE(r.status.error().kind == ErrorKind::Truncated ||
                        r.status.error().kind == ErrorKind::CorruptData)
                << "cut at " << cut << ": " << text::errorDetail(r.status.error());
        }
        // Damage may still decode (the caller's CRC check catches it), but only
        // to the stated length.
        for (size_t at = 0; at < m.data.size(); at += 1 + m.data.size() / 61) {
            for (uint8_t mask : {0x01, 0x80, 0xFF}) {
                auto bad = m.data;
                bad[at] ^= mask;
                auto r = decode(m.method, bad, m.originalSize);
                if (r.status) {
                    EXPECT_EQ(r.out.size(), m.originalSize) << "damage at " << at;
                } else {
                    EXPECT_NE(r.status.error().kind, ErrorKind::UnsupportedMethod);
                }
            }
        }
    }
}

}  // namespace
