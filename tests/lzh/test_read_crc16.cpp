// test_read_crc16.cpp - CRC-16/ARC: the catalogue check value, and every path
// the processor offers (the tables, carry-less multiplication) agreeing with
// the plain bit-wise definition for every length, alignment and split, since
// every member's data CRC goes through whichever is chosen.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/common/crc16_paths.h"

namespace {

uint16_t bitwiseCrc(uint16_t c, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : c >> 1;
    }
    return c;
}

const char* nameOf(lzh::Crc16Path p) { return p == lzh::Crc16Path::Table ? "table" : "carry-less"; }

std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> data(n);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    return data;
}

TEST(Crc16, CheckValueOfTheCatalogue) {
    const char* s = "123456789";
    EXPECT_EQ(lzh::crc16(reinterpret_cast<const uint8_t*>(s), 9), 0xBB3D);
    for (lzh::Crc16Path p : lzh::crc16Paths())
        EXPECT_EQ(lzh::crc16Update(p)(0, reinterpret_cast<const uint8_t*>(s), 9), 0xBB3D)
            << nameOf(p);
}

TEST(Crc16, TheChosenPathIsTheFastestThereIs) {
    const auto paths = lzh::crc16Paths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), lzh::Crc16Path::Table);
    EXPECT_EQ(lzh::crc16Chosen(), paths.back());
#if defined(__x86_64__)
    if (paths.size() == 1)
        std::printf("note: this processor has no PCLMULQDQ; only the table path ran\n");
#endif
}

// Every length to a few folding steps past the four-block loop, from every
// alignment and from a register that is not zero, then long runs whose
// lengths leave each possible tail.
TEST(Crc16, EveryPathMatchesBitwiseForAnyLengthAndAlignment) {
    const std::vector<uint8_t> data = randomBytes(70000, 11);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (size_t n : {1023u, 1024u, 4095u, 65536u, 65537u, 69983u}) lengths.push_back(n);
    for (lzh::Crc16Path path : lzh::crc16Paths()) {
        const lzh::Crc16UpdateFn update = lzh::crc16Update(path);
        for (size_t offset = 0; offset < 16; ++offset)
            for (size_t n : lengths) {
                if (offset + n > data.size()) continue;
                const uint8_t* p = data.data() + offset;
                for (uint16_t start : {uint16_t{0}, uint16_t{0xFFFF}, uint16_t{0x1D0F}})
                    ASSERT_EQ(update(start, p, n), bitwiseCrc(start, p, n))
                        << nameOf(path) << ": length " << n << " at offset " << offset << " from "
                        << start;
            }
    }
}

// Runs of one byte value: zeros keep a zero register zero for a while, ones
// set every bit of every block, both of which a wrong folding constant shows.
TEST(Crc16, EveryPathMatchesBitwiseOnUniformRuns) {
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80}, uint8_t{0x01}}) {
        const std::vector<uint8_t> data(5000, value);
        for (lzh::Crc16Path path : lzh::crc16Paths())
            for (size_t n : {64u, 80u, 128u, 4999u, 5000u})
                EXPECT_EQ(lzh::crc16Update(path)(0x1234, data.data(), n),
                          bitwiseCrc(0x1234, data.data(), n))
                    << nameOf(path) << ": " << n << " bytes of " << int{value};
    }
}

TEST(Crc16, UpdateInPiecesMatchesOneUpdate) {
    const std::vector<uint8_t> data = randomBytes(3000, 7);
    for (size_t len : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 65u, 999u, 3000u}) {
        for (size_t split : {size_t{0}, size_t{1}, size_t{3}, len / 2, len}) {
            if (split > len) continue;
            lzh::Crc16 c;
            c.update(data.data(), split);
            c.update(data.data() + split, len - split);
            EXPECT_EQ(c.value(), bitwiseCrc(0, data.data(), len))
                << "len " << len << " split " << split;
        }
    }
}

}  // namespace
