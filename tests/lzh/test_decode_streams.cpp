// test_decode_streams.cpp - the method decoders on crafted streams: what a
// valid block decodes to, and a table of hostile streams that must each end
// in the precise error without reading or writing outside any buffer (the
// engine tests run under ASan/UBSan).
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "lzh/decode/decoder.h"
#include "lzh/format/method_table.h"
#include "test_decode.h"
#include "test_read_support.h"
#include "text/error_detail.h"

namespace {

using lzh::ErrorKind;
using lzh::Method;
using lzh_test::BitWriter;
using lzh_test::canonicalCodes;

struct Literal {
    uint8_t byte;
};
struct Match {
    unsigned length;
    unsigned distance;
};
using Item = std::variant<Literal, Match>;

// Fixed complete codes that cover every symbol, so any item can be written.
std::vector<uint8_t> tLengths() {  // 13 x 4 bits + 6 x 5 bits
    std::vector<uint8_t> l(19, 4);
    for (size_t i = 13; i < 19; ++i) l[i] = 5;
    return l;
}
std::vector<uint8_t> cLengths() {  // 2 x 8 bits + 508 x 9 bits
    std::vector<uint8_t> l(510, 9);
    l[0] = l[1] = 8;
    return l;
}
std::vector<uint8_t> pLengths(int np) {
    std::vector<uint8_t> l(static_cast<size_t>(np), 4);
    if (np == 14) l[0] = l[1] = 3;
    if (np == 17) l[15] = l[16] = 5;
    return l;
}

void writeTables(BitWriter& w, const lzh::LhParams& p) {
    auto t = tLengths();
    w.put(19, 5);
    for (size_t i = 0; i < t.size(); ++i) {
        w.putPtLength(t[i]);
        if (i == 2) w.put(0, 2);  // no zeros after the third
    }
    auto tc = canonicalCodes(t);
    w.put(510, 9);
    for (uint8_t len : cLengths()) {
        unsigned sym = len == 0 ? 0 : len + 2u;
        w.put(tc[sym], t[sym]);
    }
    auto pl = pLengths(p.np);
    w.put(static_cast<uint32_t>(p.np), static_cast<unsigned>(p.pbit));
    for (uint8_t len : pl) w.putPtLength(len);
}

void writeBlock(BitWriter& w, const lzh::LhParams& p, const std::vector<Item>& items) {
    w.put(static_cast<uint32_t>(items.size()), 16);
    writeTables(w, p);
    auto cl = cLengths();
    auto cc = canonicalCodes(cl);
    auto pl = pLengths(p.np);
    auto pc = canonicalCodes(pl);
    for (const Item& it : items) {
        if (auto* lit = std::get_if<Literal>(&it)) {
            w.put(cc[lit->byte], cl[lit->byte]);
            continue;
        }
        const Match& m = std::get<Match>(it);
        unsigned sym = m.length - 3 + 256;
        w.put(cc[sym], cl[sym]);
        unsigned d = m.distance - 1;
        unsigned c = 0;
        while ((d >> c) != 0) ++c;  // bit length of d; 0 and 1 are codes of their own
        if (d <= 1) c = d;
        w.put(pc[c], pl[c]);
        if (c > 1) w.put(d - (1u << (c - 1)), c - 1);
    }
}

std::vector<Item> literals(const std::string& s) {
    std::vector<Item> v;
    for (char ch : s) v.push_back(Literal{static_cast<uint8_t>(ch)});
    return v;
}

using lzh_test::decode;

const lzh::LhParams& params(Method m) { return *lzh::lhParams(m); }

TEST(LhDecoder, LiteralsAndOverlappingMatchesInEveryWindowSize) {
    for (Method m : {Method::Lh4, Method::Lh5, Method::Lh6, Method::Lh7}) {
        BitWriter w;
        auto items = literals("abc");
        items.push_back(Match{7, 3});  // overlapping: repeats "abc"
        items.push_back(Literal{'!'});
        writeBlock(w, params(m), items);
        auto r = decode(m, w.finish(), 11);
        ASSERT_TRUE(r.status) << lzh::methodId(m) << ": " << text::errorDetail(r.status.error());
        EXPECT_EQ(r.out, "abcabcabca!");
    }
}

TEST(LhDecoder, WindowAndTablesCarryAcrossBlocksAndTheFarthestDistance) {
    // -lh7-: 64 KiB window. Fill it (a block holds at most 65535 symbols),
    // then copy from exactly 65536 back with the longest match.
    const auto& p = params(Method::Lh7);
    BitWriter w;
    std::vector<Item> first;
    std::string expect;
    for (int i = 0; i < 65536; ++i) {
        uint8_t b = static_cast<uint8_t>((i * 7) ^ (i >> 8));
        if (i < 65535) first.push_back(Literal{b});
        expect += static_cast<char>(b);
    }
    writeBlock(w, p, first);
    writeBlock(w, p, {Literal{static_cast<uint8_t>(expect.back())}, Match{256, 65536}});
    expect += expect.substr(0, 256);
    auto r = decode(Method::Lh7, w.finish(), expect.size());
    ASSERT_TRUE(r.status) << text::errorDetail(r.status.error());
    EXPECT_EQ(r.out, expect);
}

TEST(LhDecoder, DistanceBeforeTheStartReadsSpacesLikeTheReferenceDecoders) {
    BitWriter w;
    std::vector<Item> items{Match{4, 100}};
    auto more = literals("x");
    items.insert(items.end(), more.begin(), more.end());
    writeBlock(w, params(Method::Lh5), items);
    auto r = decode(Method::Lh5, w.finish(), 5);
    ASSERT_TRUE(r.status);
    EXPECT_EQ(r.out, "    x");
}

TEST(LhDecoder, Lh4DistancesBeyondItsWindowStayInBounds) {
    // -lh4- has a 4 KiB window but the same 14 position codes as -lh5-, so a
    // hostile stream can name 8 KiB back (found by fuzz_reader).
    BitWriter w;
    std::vector<Item> items{Match{3, 8192}, Literal{'y'}, Match{3, 5000}};
    writeBlock(w, params(Method::Lh4), items);
    auto r = decode(Method::Lh4, w.finish(), 7);
    ASSERT_TRUE(r.status) << text::errorDetail(r.status.error());
    EXPECT_EQ(r.out, "   y   ");
}

TEST(LhDecoder, StopsExactlyAtTheOriginalSize) {
    BitWriter w;
    auto items = literals("ab");
    items.push_back(Match{200, 2});
    writeBlock(w, params(Method::Lh5), items);
    auto r = decode(Method::Lh5, w.finish(), 10);  // the match is cut short
    ASSERT_TRUE(r.status);
    EXPECT_EQ(r.out, "ababababab");
}

// Hostile streams: a valid block header prefix, then the broken part.
struct BadStream {
    const char* what;
    void (*write)(BitWriter&);
    ErrorKind expect;
};

void tHeader(BitWriter& w) {
    // T code with every length 4 except the last six (5): see tLengths().
    auto t = tLengths();
    w.put(19, 5);
    for (size_t i = 0; i < t.size(); ++i) {
        w.putPtLength(t[i]);
        if (i == 2) w.put(0, 2);
    }
}
void putT(BitWriter& w, unsigned sym) {
    auto t = tLengths();
    w.put(canonicalCodes(t)[sym], t[sym]);
}

// Tables of one code each: T always 0 (no bits), C always `c` (no bits).
void onlyC(BitWriter& w, unsigned c) {
    w.put(0, 5);
    w.put(0, 5);
    w.put(0, 9);
    w.put(c, 9);
}

const BadStream kBadStreams[] = {
    {"block with a count of zero", [](BitWriter& w) { w.put(0, 16); }, ErrorKind::CorruptData},
    {"T count over 19",
     [](BitWriter& w) {
         w.put(1, 16);
         w.put(20, 5);
     },
     ErrorKind::CorruptData},
    {"T single value over 18",
     [](BitWriter& w) {
         w.put(1, 16);
         w.put(0, 5);
         w.put(19, 5);
     },
     ErrorKind::CorruptData},
    {"T length over 16",
     [](BitWriter& w) {
         w.put(1, 16);
         w.put(1, 5);
         w.putPtLength(17);
     },
     ErrorKind::CorruptData},
    {"incomplete T code",
     [](BitWriter& w) {
         w.put(1, 16);
         w.put(3, 5);
         w.putPtLength(1);
         w.putPtLength(2);
         w.putPtLength(0);
         w.put(0, 2);
     },
     ErrorKind::CorruptData},
    {"C count over 510",
     [](BitWriter& w) {
         w.put(1, 16);
         tHeader(w);
         w.put(511, 9);
     },
     ErrorKind::CorruptData},
    {"C single value over 509",
     [](BitWriter& w) {
         w.put(1, 16);
         onlyC(w, 510);
     },
     ErrorKind::CorruptData},
    {"zero run past the C count",
     [](BitWriter& w) {
         w.put(1, 16);
         tHeader(w);
         w.put(5, 9);
         putT(w, 1);
         w.put(15, 4);  // 18 zeros of 5
     },
     ErrorKind::CorruptData},
    {"over-long zero run",
     [](BitWriter& w) {
         w.put(1, 16);
         tHeader(w);
         w.put(510, 9);
         putT(w, 2);
         w.put(511, 9);  // 531 zeros
     },
     ErrorKind::CorruptData},
    {"incomplete C code",
     [](BitWriter& w) {
         w.put(1, 16);
         tHeader(w);
         w.put(3, 9);
         putT(w, 4);
         putT(w, 4);
         putT(w, 4);  // three 2-bit codes
     },
     ErrorKind::CorruptData},
    {"P count over NP",
     [](BitWriter& w) {
         w.put(1, 16);
         onlyC(w, 'a');
         w.put(15, 4);
     },
     ErrorKind::CorruptData},
    {"position code at NP",
     [](BitWriter& w) {
         w.put(1, 16);
         onlyC(w, 300);
         w.put(0, 4);
         w.put(14, 4);
     },
     ErrorKind::CorruptData},
    {"match with an empty position code",
     [](BitWriter& w) {
         // C: only symbol 300 (a match); P: 14 zero lengths, so no position can be read.
         w.put(1, 16);
         onlyC(w, 300);
         w.put(14, 4);
         for (int i = 0; i < 14; ++i) w.putPtLength(0);
     },
     ErrorKind::CorruptData},
    {"data ends inside the tables",
     [](BitWriter& w) {
         w.put(1, 16);
         tHeader(w);
     },
     ErrorKind::Truncated},
    {"data ends inside the symbols",
     [](BitWriter& w) {
         // One literal 'a' per block of 1000, then nothing.
         w.put(1000, 16);
         onlyC(w, 'a');
         w.put(0, 4);
         w.put(0, 4);
     },
     ErrorKind::Truncated},
};

TEST(LhDecoder, HostileStreamsEndInThePreciseError) {
    for (const auto& c : kBadStreams) {
        BitWriter w;
        c.write(w);
        auto r = decode(Method::Lh5, w.finish(), 100000);
        ASSERT_FALSE(r.status) << c.what;
        EXPECT_EQ(r.status.error().kind, c.expect)
            << c.what << ": " << text::errorDetail(r.status.error());
    }
}

TEST(LhDecoder, TruncatedValidStreamIsTruncatedAtEveryCut) {
    BitWriter w;
    auto items = literals("hello, hello, hello");
    items.push_back(Match{30, 7});
    writeBlock(w, params(Method::Lh6), items);
    auto full = w.finish();
    auto ok = decode(Method::Lh6, full, 49);
    ASSERT_TRUE(ok.status);
    for (size_t cut = 0; cut + 1 < full.size(); cut += 3) {
        std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<ptrdiff_t>(cut));
        auto r = decode(Method::Lh6, part, 49);
        ASSERT_FALSE(r.status) << "cut " << cut;
        EXPECT_TRUE(r.status.error().kind == ErrorKind::Truncated ||
                    r.status.error().kind == ErrorKind::CorruptData)
            << "cut " << cut << ": " << text::errorDetail(r.status.error());
    }
}

TEST(LarcDecoders, LzsLiteralsAndRingPositions) {
    // The ring is written from 2048 - 17; "ab" lands at 2031 and 2032.
    BitWriter w;
    w.put(1, 1);
    w.put('a', 8);
    w.put(1, 1);
    w.put('b', 8);
    w.put(0, 1);
    w.put(2031, 11);
    w.put(2, 4);  // 4 bytes from 2031: "abab"
    w.put(0, 1);
    w.put(0, 11);
    w.put(0, 4);  // 2 bytes of the initial spaces
    auto r = decode(Method::Lzs, w.finish(), 8);
    ASSERT_TRUE(r.status) << text::errorDetail(r.status.error());
    EXPECT_EQ(r.out, std::string("ababab  "));
}

TEST(LarcDecoders, Lz5InitialRingAndFlagBytes) {
    // Flags 0b00000010 (low bit first): a match, then a literal.
    // Ring position 13 * 'A' holds a run of 'A's in the initial contents.
    std::vector<uint8_t> data{0x02, static_cast<uint8_t>((13 * 'A') & 0xFF),
                              static_cast<uint8_t>((((13 * 'A') >> 4) & 0xF0) | 2), 'z'};
    auto r = decode(Method::Lz5, data, 6);
    ASSERT_TRUE(r.status) << text::errorDetail(r.status.error());
    EXPECT_EQ(r.out, "AAAAAz");
}

TEST(OtherDecoders, TruncatedDataIsReported) {
    struct Case {
        Method m;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {Method::Lh0, {'a', 'b'}},
        {Method::Lh1, {0x12, 0x34}},
        {Method::Lzs, {0xFF}},
        {Method::Lz5, {0xFF, 'a'}},
    };
    for (const auto& c : cases) {
        auto r = decode(c.m, c.data, 5000);
        ASSERT_FALSE(r.status) << lzh::methodId(c.m);
        EXPECT_EQ(r.status.error().kind, ErrorKind::Truncated) << lzh::methodId(c.m);
    }
}

}  // namespace
