// lh_block_encoder.h - turns literals and matches into -lh5-/-lh6-/-lh7- blocks.
//
// One encoder for the three methods: they differ only in the LhParams row (the
// number of position codes and the width of the P-table length field). Symbols
// collect until the block is full or the caller ends it; then the block is
// written with Huffman tables built for exactly its symbols, so COUNT is exact.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lzh/bit_writer.h"
#include "lzh/method_table.h"

namespace lzh {

class LhBlockEncoder {
public:
    // blockSymbols: the most symbols one block holds (1..65535).
    LhBlockEncoder(const LhParams& params, uint32_t blockSymbols);

    void literal(uint8_t byte) {
        ++cFreq_[byte];
        syms_.push_back(byte);
    }
    // A match of `length` (3..256) bytes starting `distance` (1..window) bytes back.
    void match(uint32_t length, uint32_t distance) {
        uint32_t c = length - kMinMatch + 256;
        uint32_t p = distance - 1;
        ++cFreq_[c];
        ++pFreq_[positionCode(p)];
        syms_.push_back(c | p << 9);
    }

    bool full() const { return syms_.size() >= blockSymbols_; }
    bool empty() const { return syms_.empty(); }
    size_t pending() const { return syms_.size(); }

    // Writes the pending symbols as one block (nothing when there are none).
    void flushBlock(BitWriter& out);

    // The P code of p = distance - 1: 0 for 0, else the bit length of p.
    static uint32_t positionCode(uint32_t p) {
        return p == 0 ? 0 : 32 - static_cast<uint32_t>(__builtin_clz(p));
    }

private:
    void writeCodeLengths(BitWriter& out, const uint8_t* len, int n, int lengthBits,
                          int specialIndex);

    const LhParams& params_;
    uint32_t blockSymbols_;
    std::vector<uint32_t> syms_;  // literal byte, or C symbol | (distance - 1) << 9
    std::array<uint32_t, kNC> cFreq_{};
    std::array<uint32_t, 18> pFreq_{};
};

}  // namespace lzh
