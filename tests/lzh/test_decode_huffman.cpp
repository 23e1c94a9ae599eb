// test_decode_huffman.cpp - decoding tables built from code lengths: canonical
// codes come out as the symbols they stand for, through the primary table and
// through the second level for codes longer than it, and every set of lengths
// that does not form a complete code of at most 16 bits is refused.
#include <gtest/gtest.h>

#include <vector>

#include "lzh/decode/huffman_table.h"
#include "test_read_support.h"

namespace {

using lzh::HuffmanTable;

using lzh_test::canonicalCodes;

std::vector<uint16_t> decodeAll(const std::vector<uint8_t>& lengths, unsigned primaryBits,
                                const std::vector<size_t>& symbols) {
    HuffmanTable t(primaryBits);
    EXPECT_TRUE(t.build(lengths));
    auto codes = canonicalCodes(lengths);
    lzh_test::BitWriter w;
    for (size_t s : symbols) w.put(codes[s], lengths[s]);
    auto bytes = w.finish();
    lzh::MemorySource src(bytes);
    lzh::BitReader br(src);
    std::vector<uint16_t> out;
    for (size_t i = 0; i < symbols.size(); ++i) {
        br.refill();
        out.push_back(t.decode(br));
    }
    return out;
}

TEST(HuffmanTable, DecodesShortAndLongCodes) {
    // Lengths 1..16 plus one more 16: a complete code reaching the limit.
    std::vector<uint8_t> lengths;
    for (uint8_t l = 1; l <= 16; ++l) lengths.push_back(l);
    lengths.push_back(16);
    std::vector<size_t> symbols{0, 16, 5, 15, 11, 12, 3, 16, 0, 9};
    for (unsigned primary : {4u, 8u, 12u}) {
        auto got = decodeAll(lengths, primary, symbols);
        ASSERT_EQ(got.size(), symbols.size());
        for (size_t i = 0; i < symbols.size(); ++i)
            EXPECT_EQ(got[i], symbols[i]) << "primary " << primary;
    }
}

TEST(HuffmanTable, EqualLengthsInSymbolOrder) {
    std::vector<uint8_t> lengths(256, 8);
    std::vector<size_t> symbols{0, 255, 128, 1};
    auto got = decodeAll(lengths, 12, symbols);
    EXPECT_EQ(got, (std::vector<uint16_t>{0, 255, 128, 1}));
}

TEST(HuffmanTable, RefusesLengthsThatAreNotACompleteCode) {
    struct Case {
        const char* what;
        std::vector<uint8_t> lengths;
    };
    const Case cases[] = {
        {"incomplete", {1, 2}},
        {"over-subscribed", {1, 1, 1}},
        {"longer than 16", {1, 17, 17}},
        {"single 1-bit code", {0, 1, 0}},
    };
    for (const auto& c : cases) {
        HuffmanTable t(8);
        auto s = t.build(c.lengths);
        ASSERT_FALSE(s) << c.what;
        EXPECT_EQ(s.error().kind, lzh::ErrorKind::CorruptData) << c.what;
    }
}

TEST(HuffmanTable, EmptyAndSingleTablesReadNoBits) {
    uint8_t bytes[2] = {0xA5, 0x3C};
    lzh::MemorySource src(bytes);
    lzh::BitReader br(src);
    HuffmanTable empty(8);
    ASSERT_TRUE(empty.build(std::vector<uint8_t>(14, 0)));
    br.refill();
    EXPECT_EQ(empty.decode(br), HuffmanTable::kNoSymbol);
    HuffmanTable single(8);
    single.setSingle(7);
    EXPECT_EQ(single.decode(br), 7);
    EXPECT_EQ(br.take(16), 0xA53Cu);  // both left the bits where they were
    EXPECT_TRUE(br.finish());
}

}  // namespace
