// lh1_format.h - the numbers of the -lh1- stream, for the encoder and the
// decoder alike.
//
// A stream is symbols of one adaptive code (lh1_adaptive_tree.h): a byte as
// itself, or a match length (3..60) from kFirstLengthSymbol on. A match is
// followed by its distance - 1 (0..4095): the upper 6 bits in the fixed code
// below, the lower 6 raw.
#pragma once

#include <array>
#include <cstdint>

#include "lzh/format/lh_format.h"

namespace lzh {

inline constexpr int kLh1WindowBits = 12;
inline constexpr uint32_t kLh1MaxMatch = 60;
inline constexpr int kLh1Symbols = kFirstLengthSymbol + kLh1MaxMatch - kMinMatch + 1;  // 314
inline constexpr int kLh1PositionCodes = 64;
inline constexpr unsigned kLh1PositionRawBits = 6;

// The fixed code of the upper 6 bits, assigned canonically: one code of 3
// bits, 3 of 4, 8 of 5, 12 of 6, 24 of 7 and 16 of 8. Near distances, the
// common ones, get the short codes.
inline constexpr std::array<uint8_t, kLh1PositionCodes> kLh1PositionLengths = [] {
    std::array<uint8_t, kLh1PositionCodes> lengths{};
    constexpr std::array<std::array<int, 2>, 6> groups{
        {{3, 1}, {4, 3}, {5, 8}, {6, 12}, {7, 24}, {8, 16}}};
    size_t i = 0;
    for (auto [len, n] : groups)
        for (int k = 0; k < n; ++k) lengths[i++] = static_cast<uint8_t>(len);
    return lengths;
}();

}  // namespace lzh
