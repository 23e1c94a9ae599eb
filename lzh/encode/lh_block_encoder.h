// lh_block_encoder.h - turns literals and matches into -lh5-/-lh6-/-lh7- blocks.
//
// One encoder for the three methods: they differ only in the LhParams row (the
// number of position codes and the width of the P-table length field). Symbols
// collect until the block is full or the caller ends it; then the block is
// written with Huffman tables built for exactly its symbols, so COUNT is exact.
// Where a block ends is decided every 2048 symbols by comparing the estimated
// cost of one table pair against two (plus the cost of a second header).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "lzh/encode/bit_writer.h"
#include "lzh/format/method_table.h"

namespace lzh {

class LhBlockEncoder {
  public:
    // blockSymbols: the most symbols one block holds (2..65535); expectedBytes:
    // the input's size when known (0: not), which bounds the symbols held.
    LhBlockEncoder(const LhParams& params, uint32_t blockSymbols, uint64_t expectedBytes = 0);

    void literal(uint8_t byte) {
        ++segC_[byte];
        syms_[count_++] = byte;
    }
    // A match of `length` (3..256) bytes starting `distance` (1..window) bytes back.
    void match(uint32_t length, uint32_t distance) {
        const uint32_t c = lengthSymbol(length);
        const uint32_t p = distance - 1;
        ++segC_[c];
        ++segP_[positionCode(p)];
        syms_[count_++] = c | p << 9;
    }

    // True when step() is due: a segment of symbols is complete, or the block
    // holds nearly as many symbols as COUNT allows. Ask at least after every
    // kSymbolsPerCheck symbols: there is room for that many more.
    bool full() const { return count_ >= stepAt_; }
    static constexpr size_t kSymbolsPerCheck = 2;
    bool empty() const { return count_ == 0; }
    size_t pending() const { return count_; }

    // Decides at a segment's end: the block so far is written on its own when
    // the new segment's statistics differ enough that separate tables cost
    // less than shared ones (or when the block reached its size limit); else
    // the segment joins the block.
    void step(BitWriter& out);

    // Makes room for `symbols` more symbols without step(), for a caller
    // that ends every block itself (at most the block's limit in all).
    void reserve(size_t symbols);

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

    // Where the next step() is due: the open segment's end, or where the
    // block's limit or the end of the room held is one check away.
    void planStep() {
        stepAt_ = std::min({segStart_ + kSegmentSymbols, blockSymbols_ + 1 - kSymbolsPerCheck,
                            capacity_ + 1 - kSymbolsPerCheck});
    }

    const LhParams& params_;
    size_t blockSymbols_;
    // Literal byte, or C symbol | (distance - 1) << 9.
    std::unique_ptr<uint32_t[]> syms_;
    size_t capacity_ = 0;  // grows to blockSymbols_ when the input is longer than expected
    size_t count_ = 0;
    size_t segStart_ = 0;  // syms_ index where the open segment starts
    size_t stepAt_ = 0;
    // Frequencies of the block before the open segment, and of that segment.
    std::array<uint32_t, kNC> headC_{};
    std::array<uint32_t, kMaxPositionCodes> headP_{};
    std::array<uint32_t, kNC> segC_{};
    std::array<uint32_t, kMaxPositionCodes> segP_{};
};

}  // namespace lzh
