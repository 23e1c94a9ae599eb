// test_read_crc16.cpp - CRC-16/ARC: the catalogue check value, and the
// slicing-by-8 path agreeing with the plain byte-wise definition for every
// length and split, since every member's data CRC goes through it.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lzh/common/crc16.h"

namespace {

uint16_t bitwiseCrc(const uint8_t* p, size_t n) {
    uint16_t c = 0;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : c >> 1;
    }
    return c;
}

TEST(Crc16, CheckValueOfTheCatalogue) {
    const char* s = "123456789";
    EXPECT_EQ(lzh::crc16(reinterpret_cast<const uint8_t*>(s), 9), 0xBB3D);
}

TEST(Crc16, SlicedUpdateMatchesBitwiseForAnySplit) {
    std::mt19937 rng(7);
    std::vector<uint8_t> data(1000);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    for (size_t len : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 999u, 1000u}) {
        for (size_t split : {size_t{0}, size_t{1}, size_t{3}, len / 2, len}) {
            if (split > len) continue;
            lzh::Crc16 c;
            c.update(data.data(), split);
            c.update(data.data() + split, len - split);
            EXPECT_EQ(c.value(), bitwiseCrc(data.data(), len))
                << "len " << len << " split " << split;
        }
    }
}

}  // namespace
