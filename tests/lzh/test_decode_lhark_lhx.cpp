// test_decode_lhark_lhx.cpp - the two later members of the -lh7- family.
//
// LHark's -lh7- (read as -lk7-): streams written here from the item coding
// its notes describe (LHark's own length and position classes, 289 C
// symbols, a 6-bit P count), with every length class from 3 to 514 at both
// ends and every position class out to 64 KiB, over two blocks; the bytes
// they stand for are worked out here by plain LZ77, not by the decoder. The
// same stream is LHark's only in a level-1 header with OS id ' '.
//
// -lhx-: -lh7-'s stream with a window of up to 2^19 bytes, written by our own
// encoder at those parameters, with matches far beyond 64 KiB.
//
// With TOLVEK_LHASA_CURRENT naming lhasa's current release (0.5.0 or later,
// built from source; Debian's 0.3.1 reads neither method) the archives also
// go through it and must give the same bytes; TOLVEK_LHASA_SEEDS sets how
// many random streams of each kind (scripts/differential-lhasa).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/crc16.h"
#include "lzh/decode/decoder.h"
#include "lzh/encode/encoder_levels.h"
#include "lzh/encode/huffman_builder.h"
#include "lzh/encode/lh_encoder.h"
#include "lzh/read/archive_reader.h"
#include "test_bytes.h"
#include "test_read_support.h"
#include "text/error_detail.h"

// A namespace of its own: the unity build puts test files together.
namespace lhark_lhx_test {

namespace fs = std::filesystem;
using lzh::Method;
using lzh_test::BitWriter;
using lzh_test::MemberPlan;

// ---- LHark's item coding, written from its description -------------------

struct Item {
    uint32_t length = 0;  // 0: a literal
    uint32_t distance = 0;
    uint8_t byte = 0;
    bool longestSymbol = false;  // 514 as symbol 288 rather than 287's top
};

struct Coded {
    uint32_t symbol;
    uint32_t extra = 0;
    unsigned extraBits = 0;
};

// Lengths 3-10 have a symbol each (256-263); 264-287 cover 11-514 in groups
// of four sharing a number of extra bits (1-6); 288 is 514 alone.
Coded lengthSymbol(const Item& it) {
    const uint32_t length = it.length;
    if (it.longestSymbol) return {288};
    if (length <= 10) return {256 + length - 3};
    for (uint32_t sym = 264; sym < 288; ++sym) {
        const unsigned bits = (sym - 260) / 4;
        const uint32_t base = ((4 + (sym & 3)) << bits) + 3;
        if (length >= base && length < base + (1u << bits)) return {sym, length - base, bits};
    }
    return {288};
}

// Distances 1-4 are classes 0-3; then two classes split each power of two.
Coded positionClass(uint32_t distance) {
    const uint32_t d = distance - 1;
    if (d < 4) return {d};
    for (uint32_t pc = 4; pc < 32; ++pc) {
        const unsigned bits = (pc - 2) / 2;
        const uint32_t base = (2 + (pc & 1)) << bits;
        if (d >= base && d < base + (1u << bits)) return {pc, d - base, bits};
    }
    ADD_FAILURE() << "no LHark position class for distance " << distance;
    return {0};
}

std::vector<uint8_t> huffmanLengths(const std::vector<uint32_t>& freq) {
    std::vector<uint8_t> len(freq.size());
    lzh::buildHuffmanLengths(freq, 16, len);
    return len;
}

// One block: count, T code (each C length as one T symbol, zeros one at a
// time), C code over 289 symbols, P code over 32 classes, the items. Every
// table is given in full, so each must use two symbols at least.
void writeLharkBlock(BitWriter& w, const std::vector<Item>& items) {
    std::vector<uint32_t> cFreq(289), pFreq(32);
    for (const Item& it : items) {
        ++cFreq[it.length ? lengthSymbol(it).symbol : it.byte];
        if (it.length) ++pFreq[positionClass(it.distance).symbol];
    }
    const auto cLen = huffmanLengths(cFreq), pLen = huffmanLengths(pFreq);
    std::vector<uint32_t> tFreq(19);
    for (uint8_t l : cLen) ++tFreq[l ? l + 2u : 0u];
    const auto tLen = huffmanLengths(tFreq);
    const auto tCode = lzh_test::canonicalCodes(tLen), cCode = lzh_test::canonicalCodes(cLen),
               pCode = lzh_test::canonicalCodes(pLen);

    w.put(static_cast<uint32_t>(items.size()), 16);
    w.put(19, 5);
    for (int i = 0; i < 19; ++i) {
        w.putPtLength(tLen[i]);
        if (i == 2) w.put(0, 2);  // none of the next three is skipped as zero
    }
    w.put(289, 9);
    for (uint8_t l : cLen) {
        const unsigned t = l ? l + 2u : 0u;
        w.put(tCode[t], tLen[t]);
    }
    w.put(32, 6);
    for (uint8_t l : pLen) w.putPtLength(l);
    for (const Item& it : items) {
        if (!it.length) {
            w.put(cCode[it.byte], cLen[it.byte]);
            continue;
        }
        const Coded len = lengthSymbol(it), pos = positionClass(it.distance);
        w.put(cCode[len.symbol], cLen[len.symbol]);
        w.put(len.extra, len.extraBits);
        w.put(pCode[pos.symbol], pLen[pos.symbol]);
        w.put(pos.extra, pos.extraBits);
    }
}

// What the items stand for, by plain LZ77 over what came before.
std::string expand(const std::vector<Item>& items) {
    std::string out;
    for (const Item& it : items) {
        if (!it.length) {
            out += static_cast<char>(it.byte);
            continue;
        }
        for (uint32_t i = 0; i < it.length; ++i) out += out[out.size() - it.distance];
    }
    return out;
}

struct Stream {
    std::vector<uint8_t> packed;
    std::string original;
};

Stream lharkStream(const std::vector<std::vector<Item>>& blocks) {
    BitWriter w;
    std::vector<Item> all;
    for (const auto& b : blocks) {
        writeLharkBlock(w, b);
        all.insert(all.end(), b.begin(), b.end());
    }
    return {w.finish(), expand(all)};
}

// Literals to 70,000 bytes of history, then every position class at both of
// its ends with every length class at both of its ends, in two blocks.
Stream everyLharkClass() {
    std::mt19937 rng(24);
    std::vector<Item> first;
    for (int i = 0; i < 600; ++i) first.push_back({0, 0, static_cast<uint8_t>(rng())});
    size_t out = 600;
    while (out < 70000) {
        const uint32_t len = 514;
        const auto dist = 1 + static_cast<uint32_t>(rng() % std::min<size_t>(out, 65536));
        first.push_back({len, dist});
        out += len;
    }
    std::vector<uint32_t> distances = {1, 2, 3, 4};
    for (unsigned pc = 4; pc < 32; ++pc) {
        const unsigned bits = (pc - 2) / 2;
        const uint32_t base = ((2 + (pc & 1)) << bits) + 1;
        distances.push_back(base);
        distances.push_back(base + (1u << bits) - 1);
    }
    std::vector<uint32_t> lengths;
    for (uint32_t l = 3; l <= 10; ++l) lengths.push_back(l);
    for (uint32_t sym = 264; sym < 288; ++sym) {
        const unsigned bits = (sym - 260) / 4;
        const uint32_t base = ((4 + (sym & 3)) << bits) + 3;
        lengths.push_back(base);
        lengths.push_back(base + (1u << bits) - 1);
    }
    std::vector<Item> second;
    for (size_t i = 0; i < std::max(distances.size(), lengths.size()); ++i) {
        second.push_back({0, 0, static_cast<uint8_t>('a' + i % 26)});
        second.push_back({lengths[i % lengths.size()], distances[i % distances.size()]});
    }
    second.push_back({514, 65536});          // symbol 287 at its top and the farthest distance
    second.push_back({514, 1000, 0, true});  // 514 as symbol 288
    return lharkStream({first, second});
}

Stream randomLharkStream(uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::vector<Item>> blocks(1 + rng() % 3);
    size_t out = 0;
    for (auto& b : blocks) {
        const size_t n = 2 + rng() % 3000;
        for (size_t i = 0; i < n; ++i) {
            if (out == 0 || rng() % 3 == 0) {
                b.push_back({0, 0, static_cast<uint8_t>(rng() % 7 == 0 ? rng() : 'a' + rng() % 4)});
                ++out;
                continue;
            }
            const uint32_t len = rng() % 4 == 0 ? 3 + rng() % 512 : 3 + rng() % 12;
            const uint32_t reach = static_cast<uint32_t>(std::min<size_t>(out, 65536));
            const uint32_t dist = rng() % 2 ? 1 + rng() % std::min(reach, 64u) : 1 + rng() % reach;
            b.push_back({len, dist});
            out += len;
        }
    }
    return lharkStream(blocks);
}

std::string decoded(Method m, const Stream& s, lzh::Status* status = nullptr) {
    lzh::MemorySource src(s.packed);
    lzh::MemorySink sink;
    lzh::Status st = lzh::decodeMember(m, src, s.packed.size(), s.original.size(), sink);
    if (status) *status = st;
    EXPECT_TRUE(st || status) << lzh::errorKindName(st.error().kind) << ": "
                              << text::errorDetail(st.error());
    return std::string(sink.bytes.begin(), sink.bytes.end());
}

MemberPlan compressedMember(const std::string& name, const std::string& method, const Stream& s) {
    MemberPlan m;
    m.name = name;
    m.method = method;
    m.data = s.packed;
    m.originalSize = static_cast<uint32_t>(s.original.size());
    m.crc = lzh::crc16(reinterpret_cast<const uint8_t*>(s.original.data()), s.original.size());
    return m;
}

TEST(LharkDecoder, EveryLengthAndPositionClassDecodesByteExact) {
    const Stream s = everyLharkClass();
    ASSERT_GT(s.original.size(), 70000u);
    EXPECT_EQ(decoded(Method::Lk7, s), s.original);
}

TEST(LharkDecoder, RandomStreamsDecodeAsTheirItemsSay) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const Stream s = randomLharkStream(seed);
        EXPECT_EQ(decoded(Method::Lk7, s), s.original);
    }
}

// Only a level-1 header from LHark (OS id ' ') makes -lh7- LHark's: the
// same stream under MS-DOS's id is LHA's -lh7-, which it is not.
TEST(LharkDecoder, ALevel1HeaderFromLharkMakesItsLh7Lk7) {
    const Stream s = everyLharkClass();
    for (uint8_t os : {uint8_t{' '}, uint8_t{'M'}}) {
        SCOPED_TRACE(static_cast<int>(os));
        MemberPlan m = compressedMember("GPL-2", "-lh7-", s);
        m.level = 1;
        m.os = os;
        const std::vector<uint8_t> bytes = lzh_test::buildArchive({m});
        auto r = lzh::ArchiveReader::fromSource(std::make_unique<lzh::MemorySource>(bytes));
        ASSERT_TRUE(r);
        auto member = r->next();
        ASSERT_TRUE(member && *member);
        EXPECT_EQ((**member).method, os == ' ' ? "-lk7-" : "-lh7-");
        lzh::MemorySink sink;
        const lzh::Status st = r->decode(**member, sink);
        if (os == ' ') {
            ASSERT_TRUE(st) << text::errorDetail(st.error());
            EXPECT_EQ(std::string(sink.bytes.begin(), sink.bytes.end()), s.original);
        } else {
            EXPECT_FALSE(st);
        }
    }
}

// A block that asks for more C symbols than LHark has is corrupt, not read on.
TEST(LharkDecoder, MoreThan289LiteralAndLengthCodesIsCorrupt) {
    BitWriter w;
    w.put(1, 16);
    w.put(0, 5);
    w.put(3, 5);  // T: every C length is 1
    w.put(290, 9);
    Stream s{w.finish(), "x"};
    lzh::Status st;
    decoded(Method::Lk7, s, &st);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().kind, lzh::ErrorKind::CorruptData);
}

// ---- -lhx- from our own encoder ------------------------------------------

const lzh::LhParams& lhx() { return *lzh::lhParams(Method::Lhx); }

// Noise that repeats at `distance`: only a window that reaches that far
// compresses its second half.
std::string repeatedNoise(size_t distance, size_t total, uint32_t seed) {
    const auto block = lzh_test::randomBytes(distance, seed);
    std::string out;
    while (out.size() < total) out.append(block.begin(), block.end());
    out.resize(total);
    return out;
}

Stream lhxStream(const std::string& original, int level = 6) {
    const std::vector<uint8_t> bytes(original.begin(), original.end());
    lzh::MemorySource in(bytes);
    lzh::MemorySink out;
    auto r = lzh::encodeLh(lhx(), lzh::encoderLevel(level), in, out, {}, {});
    EXPECT_TRUE(r);
    return {out.bytes, original};
}

TEST(LhxDecoder, MatchesBeyond64KiBDecodeByteExact) {
    for (size_t distance : {size_t{70000}, size_t{300000}, size_t{(1u << 19) - 8}}) {
        SCOPED_TRACE(distance);
        const Stream s = lhxStream(repeatedNoise(distance, distance * 2 + 1000, 5));
        // The second copy costs next to nothing only through matches that far back.
        EXPECT_LT(s.packed.size(), distance * 11 / 10);
        EXPECT_EQ(decoded(Method::Lhx, s), s.original);
    }
}

TEST(LhxDecoder, TextAtEveryParseDecodes) {
    const auto text =
        lzh_test::pseudoText(900000, 8, {"lhx ", "window ", "half a megabyte ", "\n"});
    const std::string original(text.begin(), text.end());
    for (int level : {1, 4, 6}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(decoded(Method::Lhx, lhxStream(original, level)), original);
    }
}

// A position class the window cannot hold (2^19 and beyond) is corrupt.
TEST(LhxDecoder, APositionBeyondTheWindowIsCorrupt) {
    BitWriter w;
    w.put(2, 16);
    w.put(0, 5);
    w.put(0, 5);  // T: single value 0, unused
    w.put(0, 9);
    w.put(256, 9);  // C: every symbol a 3-byte match
    w.put(0, 5);
    w.put(20, 5);  // P: always class 20, 2^19 and more back
    w.put(0, 19);
    w.put(0, 19);
    Stream s{w.finish(), "abcdef"};
    lzh::Status st;
    decoded(Method::Lhx, s, &st);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().kind, lzh::ErrorKind::CorruptData);
}

// ---- against lhasa's current release, when one is named ----------------

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// lhasa's `p` output for the one member of `archive`, and its exit status.
std::pair<std::string, int> lhasaPrint(const char* lhasa, const fs::path& archive,
                                       const fs::path& out) {
    const int rc = std::system((quoted(lhasa) + " pq2 " + quoted(archive.string()) + " >" +
                                quoted(out.string()) + " 2>/dev/null")
                                   .c_str());
    const auto bytes = lzh_test::readFileBytes(out);
    return {std::string(bytes.begin(), bytes.end()), WIFEXITED(rc) ? WEXITSTATUS(rc) : -1};
}

unsigned lhasaSeeds() {
    const char* n = std::getenv("TOLVEK_LHASA_SEEDS");
    return n ? static_cast<unsigned>(std::strtoul(n, nullptr, 10)) : 20;
}

TEST(LhasaCurrent, ReadsOurLharkAndLhxStreamsAsWeDo) {
    const char* lhasa = std::getenv("TOLVEK_LHASA_CURRENT");
    if (!lhasa) GTEST_SKIP() << "TOLVEK_LHASA_CURRENT names no lhasa of 0.5.0 or later";
    lzh_test::TempDir work;
    auto check = [&](const std::string& what, MemberPlan m, const Stream& s) {
        SCOPED_TRACE(what);
        const fs::path archive = work.path() / "case.lzh", out = work.path() / "out";
        lzh_test::writeFile(archive, lzh_test::buildArchive({m}));
        auto [theirs, rc] = lhasaPrint(lhasa, archive, out);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(theirs == s.original)
            << "lhasa gave " << theirs.size() << " bytes of " << s.original.size();
        EXPECT_TRUE(decoded(m.method == "-lhx-" ? Method::Lhx : Method::Lk7, s) == s.original);
    };
    auto lhark = [&](const Stream& s) {
        MemberPlan m = compressedMember("lhark.bin", "-lh7-", s);
        m.level = 1;
        m.os = ' ';
        return m;
    };
    check("every LHark class", lhark(everyLharkClass()), everyLharkClass());
    for (unsigned seed = 1; seed <= lhasaSeeds(); ++seed) {
        const Stream k = randomLharkStream(1000 + seed);
        check("LHark seed " + std::to_string(seed), lhark(k), k);
        std::mt19937 rng(seed);
        const size_t distance = 65537 + rng() % ((1u << 19) - 65537);
        const Stream x = lhxStream(repeatedNoise(distance, distance + 1 + rng() % 200000, seed),
                                   1 + static_cast<int>(rng() % 9));
        check("-lhx- seed " + std::to_string(seed), compressedMember("lhx.bin", "-lhx-", x), x);
    }
}

}  // namespace lhark_lhx_test
