// canonical_code.h - Huffman codes from their lengths, the one way both sides
// of an LZH stream derive them.
//
// A stream sends only the code lengths. Codes are assigned shorter first and,
// within a length, in symbol order; the first code of a length follows the
// last code of the length before, shifted left by one. The encoder that writes
// the codes and the decoder's lookup tables both count on this header, so the
// two can never assign them differently.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "lzh/format/lh_format.h"

namespace lzh {

// How many symbols have each length; count[0] stays 0 (a length of 0 is an
// unused symbol).
using LengthCounts = std::array<uint32_t, kMaxCodeLength + 1>;

// Every length must be at most kMaxCodeLength: a decoder checks what it read first.
inline LengthCounts countLengths(std::span<const uint8_t> lengths) {
    LengthCounts count{};
    for (uint8_t len : lengths) ++count[len];
    count[0] = 0;
    return count;
}

// The code space the lengths fill, in units of 2^-kMaxCodeLength: a complete
// code fills exactly 2^kMaxCodeLength, an over-full one more, one with holes less.
inline uint32_t codeSpaceUsed(const LengthCounts& count) {
    uint32_t used = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) used += count[len] << (kMaxCodeLength - len);
    return used;
}

// The code of the first symbol of each length.
inline LengthCounts firstCodes(const LengthCounts& count) {
    LengthCounts first{};
    uint32_t code = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        code = (code + count[len - 1]) << 1;
        first[len] = code;
    }
    return first;
}

// Calls f(symbol, length, code) for every used symbol, in symbol order.
template <class F>
inline void forEachCanonicalCode(std::span<const uint8_t> lengths, const LengthCounts& count,
                                 F&& f) {
    LengthCounts next = firstCodes(count);
    for (size_t sym = 0; sym < lengths.size(); ++sym)
        if (const unsigned len = lengths[sym]; len != 0) f(sym, len, next[len]++);
}

// The codes of a code given by its lengths, as the encoder sends them: codes[s]
// for lengths[s], 0 for unused symbols. `codes` must be as long as `lengths`.
inline void buildCanonicalCodes(std::span<const uint8_t> lengths, std::span<uint16_t> codes) {
    for (size_t s = 0; s < lengths.size(); ++s) codes[s] = 0;
    forEachCanonicalCode(lengths, countLengths(lengths), [&](size_t sym, unsigned, uint32_t code) {
        codes[sym] = static_cast<uint16_t>(code);
    });
}

}  // namespace lzh
