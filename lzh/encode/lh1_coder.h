// lh1_coder.h - -lh1- symbols into bits, and what each costs now.
//
// Literals and lengths take the adaptive tree's code, which changes after
// every symbol exactly as the decoder's does; a distance takes the fixed
// position code and 6 raw bits. Since the tree is the code the next symbol
// gets, its prices are exact, not estimates. Internal to lzh/.
#pragma once

#include <array>
#include <cstdint>

#include "lzh/encode/bit_writer.h"
#include "lzh/format/canonical_code.h"
#include "lzh/format/lh1_adaptive_tree.h"
#include "lzh/format/lh1_format.h"

namespace lzh::detail {

// Bits of a distance (1..4096): its upper 6 bits' code and the 6 below.
inline uint32_t lh1DistanceBits(uint32_t distance) {
    return kLh1PositionLengths[(distance - 1) >> kLh1PositionRawBits] + kLh1PositionRawBits;
}

class Lh1Coder {
  public:
    explicit Lh1Coder(BitWriter& bits) : bits_(bits) {
        buildCanonicalCodes(kLh1PositionLengths, positionCodes_);
    }

    void literal(uint8_t byte) { symbol(byte); }
    // A match of `length` (3..60) bytes starting `distance` (1..4096) bytes back.
    void match(uint32_t length, uint32_t distance) {
        symbol(static_cast<int>(lengthSymbol(length)));
        const uint32_t d = distance - 1;
        const uint32_t upper = d >> kLh1PositionRawBits;
        bits_.put(positionCodes_[upper], kLh1PositionLengths[upper]);
        bits_.put(d, kLh1PositionRawBits);
    }

    // Whether `length` bytes at `p` cost fewer bits as this match than as literals.
    bool matchPays(const uint8_t* p, uint32_t length, uint32_t distance) const {
        uint32_t literals = 0;
        for (uint32_t i = 0; i < length; ++i) literals += price(p[i]);
        return price(lengthSymbol(length)) + lh1DistanceBits(distance) < literals;
    }

    // The bits of every literal and length symbol now.
    void prices(std::array<uint32_t, kLh1Symbols>& out) const {
        for (uint32_t s = 0; s < kLh1Symbols; ++s) out[s] = price(s);
    }

  private:
    uint32_t price(uint32_t sym) const {
        return static_cast<uint32_t>(tree_.codeLength(static_cast<int>(sym)));
    }
    void symbol(int sym) {
        const auto c = tree_.code(sym);
        bits_.put(c.bits, c.length);
        tree_.update(sym);
    }

    BitWriter& bits_;
    Lh1AdaptiveTree tree_;
    std::array<uint16_t, kLh1PositionCodes> positionCodes_{};
};

}  // namespace lzh::detail
