// lh_block_encoder.h - turns literals and matches into -lh5-/-lh6-/-lh7- blocks.
//
// One encoder for the three methods: they differ only in the LhParams row (the
// number of position codes and the width of the P-table length field). Symbols
// collect until the block is full or the caller ends it; then the block is
// written with Huffman tables built for exactly its symbols, so COUNT is exact.
// Where a block ends is decided every 2048 symbols by comparing the estimated
// cost of one table pair against two (plus the cost of a second header).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lzh/encode/bit_writer.h"
#include "lzh/format/method_table.h"

namespace lzh {

class LhBlockEncoder {
  public:
    // blockSymbols: the most symbols one block holds (1..65535); expectedBytes:
    // the input's size when known (0: not), which bounds the symbols held.
    LhBlockEncoder(const LhParams& params, uint32_t blockSymbols, uint64_t expectedBytes = 0);

    void literal(uint8_t byte) {
        ++cFreq_[byte];
        ++segC_[byte];
        syms_.push_back(byte);
    }
    // A match of `length` (3..256) bytes starting `distance` (1..window) bytes back.
    void match(uint32_t length, uint32_t distance) {
        uint32_t c = lengthSymbol(length);
        uint32_t p = distance - 1;
        const uint32_t pc = positionCode(p);
        ++cFreq_[c];
        ++pFreq_[pc];
        ++segC_[c];
        ++segP_[pc];
        syms_.push_back(c | p << 9);
    }

    // True when step() is due: a segment of symbols is complete, or the block
    // holds as many symbols as COUNT allows.
    bool full() const {
        return syms_.size() - segStart_ >= kSegmentSymbols || syms_.size() >= blockSymbols_;
    }
    bool empty() const { return syms_.empty(); }
    size_t pending() const { return syms_.size(); }

    // Decides at a segment's end: the block so far is written on its own when
    // the new segment's statistics differ enough that separate tables cost
    // less than shared ones (or when the block reached its size limit); else
    // the segment joins the block.
    void step(BitWriter& out);

    // Writes the pending symbols as one block (nothing when there are none).
    void flushBlock(BitWriter& out);

  private:
    // Symbols per split decision; small enough to follow changes in the data,
    // large enough that the statistics of one segment mean something.
    static constexpr size_t kSegmentSymbols = 2048;

    void writeBlock(BitWriter& out, const uint32_t* syms, size_t n, const uint32_t* cFreq,
                    const uint32_t* pFreq);
    void writeCodeLengths(BitWriter& out, const uint8_t* len, int n, int lengthBits,
                          int specialIndex);

    const LhParams& params_;
    uint32_t blockSymbols_;
    std::vector<uint32_t> syms_;  // literal byte, or C symbol | (distance - 1) << 9
    std::array<uint32_t, kNC> cFreq_{};
    std::array<uint32_t, kMaxPositionCodes> pFreq_{};
    size_t segStart_ = 0;               // syms_ index where the open segment starts
    std::array<uint32_t, kNC> segC_{};  // frequencies of the open segment alone
    std::array<uint32_t, kMaxPositionCodes> segP_{};
};

}  // namespace lzh
