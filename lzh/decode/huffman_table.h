// huffman_table.h - decoding tables for canonical Huffman codes given by their lengths.
//
// A primary table indexed by the next `primaryBits` bits answers every short
// code in one lookup; a code longer than that finds a second-level table of
// 2^(16 - primaryBits) entries indexed by the bits that follow. The lengths come
// from the archive, so build() refuses lengths over 16, over-full codes and
// codes with holes: decode() can then never reach an unset entry.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lzh/common/error.h"
#include "lzh/decode/bit_reader.h"

namespace lzh {

class HuffmanTable {
  public:
    // Returned by decode() for a table that holds no code at all.
    static constexpr uint16_t kNoSymbol = 0xFFFF;

    explicit HuffmanTable(unsigned primaryBits) : primaryBits_(primaryBits) {}

    // Canonical codes for `lengths` (0 = symbol unused). All-zero lengths give
    // an empty table (decode() yields kNoSymbol); otherwise the code must be
    // complete. CorruptData on bad lengths.
    Status build(std::span<const uint8_t> lengths);
    // A code of length 0: every decode() yields `symbol` and reads no bits.
    void setSingle(uint16_t symbol);

    // What decode() reads, as a value a symbol loop keeps in registers.
    struct Lookup {
        const uint32_t* table;
        unsigned shift;  // 64 - primary bits
        uint32_t subMask;

        // Needs at least 16 valid bits in `br` (a BitReader or BitCursor, refilled).
        template <class Bits>
        inline uint16_t decode(Bits& br) const {
            uint64_t w = br.window();
            uint32_t e = table[static_cast<size_t>(w >> shift)];
            if (e & kSubFlag) [[unlikely]] {
                uint32_t sub = static_cast<uint32_t>(w >> (64 - 16)) & subMask;
                e = table[(e & 0xFFFF) + sub];
            }
            br.consume(e >> 16);
            return static_cast<uint16_t>(e);
        }
    };
    // Valid until the next build() or setSingle().
    Lookup lookup() const { return {table_.data(), 64 - tableBits_, subMask_}; }

    template <class Bits>
    inline uint16_t decode(Bits& br) const {
        return lookup().decode(br);
    }

  private:
    static constexpr uint32_t kSubFlag = 1u << 31;

    unsigned primaryBits_;
    unsigned tableBits_ = primaryBits_;  // the primary width of the current code (<= primaryBits_)
    uint32_t subMask_ = 0;
    // entry: bits 0-15 symbol (or sub-table start), 16-20 code length, 31 sub-table flag
    std::vector<uint32_t> table_;
};

}  // namespace lzh
