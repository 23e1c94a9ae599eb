// test_encode_huffman.cpp - the encoder's Huffman lengths: never longer than 16
// bits, always a complete code (LZH readers reject anything else), the single
// symbol case left to the "n = 0" form, and canonical codes that are prefix-free
// and ordered as readers rebuild them.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "lzh/encode/huffman_builder.h"
#include "lzh/format/canonical_code.h"

namespace {

struct HuffmanCase {
    std::string name;
    std::vector<uint32_t> freq;
};

// Fibonacci weights make the unlimited Huffman tree as deep as the symbol
// count, so 30 of them force the 16-bit limit to move leaves.
std::vector<uint32_t> fibonacci(int n) {
    std::vector<uint32_t> f{1, 1};
    while (static_cast<int>(f.size()) < n) f.push_back(f[f.size() - 1] + f[f.size() - 2]);
    return f;
}

std::vector<uint32_t> skewedLiterals() {
    // 510 C symbols: one hugely common, many seen once, some never.
    std::vector<uint32_t> f(510, 0);
    f[32] = 5000000;
    for (int i = 0; i < 510; i += 2) f[i] += 1;
    for (int i = 256; i < 300; ++i) f[i] = 1u << (i - 256) % 20;
    return f;
}

class HuffmanLengths : public ::testing::TestWithParam<HuffmanCase> {};

TEST_P(HuffmanLengths, LimitedCompleteAndOrderedByFrequency) {
    const auto& freq = GetParam().freq;
    std::vector<uint8_t> len(freq.size());
    const int used = lzh::buildHuffmanLengths(freq, 16, len);
    ASSERT_GE(used, 2);

    uint64_t kraft = 0;  // sum of 2^(16 - len): complete means exactly 2^16
    for (size_t i = 0; i < freq.size(); ++i) {
        if (freq[i] == 0) {
            EXPECT_EQ(len[i], 0) << "unused symbol " << i << " got a code";
            continue;
        }
        ASSERT_GE(len[i], 1) << "used symbol " << i << " has no code";
        ASSERT_LE(len[i], 16) << "symbol " << i;
        kraft += uint64_t{1} << (16 - len[i]);
    }
    EXPECT_EQ(kraft, uint64_t{1} << 16);
    EXPECT_EQ(used, std::count_if(freq.begin(), freq.end(), [](uint32_t f) { return f != 0; }));
    // A more frequent symbol never gets a longer code.
    for (size_t a = 0; a < freq.size(); ++a) {
        for (size_t b = 0; b < freq.size(); ++b) {
            if (freq[a] > freq[b] && freq[b] != 0) {
                ASSERT_LE(len[a], len[b]) << a << " vs " << b;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, HuffmanLengths,
                         ::testing::Values(HuffmanCase{"two_symbols", {0, 7, 0, 1}},
                                           HuffmanCase{"three_equal", {5, 5, 5}},
                                           HuffmanCase{"fibonacci_30_forces_limit", fibonacci(30)},
                                           HuffmanCase{"fibonacci_19_t_table", fibonacci(19)},
                                           HuffmanCase{"skewed_510_literals", skewedLiterals()},
                                           HuffmanCase{"all_510_equal",
                                                       std::vector<uint32_t>(510, 3)}),
                         [](const auto& p) { return p.param.name; });

TEST(HuffmanLengths, FibonacciReallyNeedsTheLimit) {
    // Guards the case above: without the limit the tree would be 29 deep.
    auto f = fibonacci(30);
    std::vector<uint8_t> len(f.size());
    lzh::buildHuffmanLengths(f, 16, len);
    EXPECT_EQ(*std::max_element(len.begin(), len.end()), 16);
}

TEST(HuffmanLengths, TwoSymbolsGetOneBitEach) {
    std::vector<uint32_t> f{0, 0, 1000, 0, 1};
    std::vector<uint8_t> len(f.size());
    EXPECT_EQ(lzh::buildHuffmanLengths(f, 16, len), 2);
    EXPECT_EQ(len, (std::vector<uint8_t>{0, 0, 1, 0, 1}));
}

TEST(HuffmanLengths, FewerThanTwoSymbolsGiveNoCode) {
    for (const auto& f : {std::vector<uint32_t>{0, 0, 9, 0}, std::vector<uint32_t>(19, 0)}) {
        std::vector<uint8_t> len(f.size(), 7);
        const int used = lzh::buildHuffmanLengths(f, 16, len);
        EXPECT_LE(used, 1);
        EXPECT_TRUE(std::all_of(len.begin(), len.end(), [](uint8_t l) { return l == 0; }));
    }
}

TEST(CanonicalCodes, PrefixFreeShorterFirstSymbolOrderWithinLength) {
    std::vector<uint8_t> len{3, 3, 0, 2, 3, 3, 2};  // complete: 2*1/4 + 4*1/8
    std::vector<uint16_t> code(len.size());
    lzh::buildCanonicalCodes(len, code);
    // Lengths 2 come first (00, 01 for symbols 3 and 6), then 100..111 in symbol order.
    EXPECT_EQ(code[3], 0b00);
    EXPECT_EQ(code[6], 0b01);
    EXPECT_EQ(code[0], 0b100);
    EXPECT_EQ(code[1], 0b101);
    EXPECT_EQ(code[4], 0b110);
    EXPECT_EQ(code[5], 0b111);
}

TEST(CanonicalCodes, LimitedCodeOfFibonacciIsPrefixFree) {
    auto f = fibonacci(30);
    std::vector<uint8_t> len(f.size());
    std::vector<uint16_t> code(f.size());
    lzh::buildHuffmanLengths(f, 16, len);
    lzh::buildCanonicalCodes(len, code);
    for (size_t a = 0; a < f.size(); ++a)
        for (size_t b = 0; b < f.size(); ++b) {
            if (a == b || len[a] > len[b]) continue;
            // a's code must not be a prefix of b's.
            const uint32_t prefix = code[b] >> (len[b] - len[a]);
            ASSERT_NE(prefix, code[a]) << a << " is a prefix of " << b;
        }
}

}  // namespace
