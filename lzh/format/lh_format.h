// lh_format.h - the numbers of the -lh4-..-lh7- stream and the small rules
// built on them, for the encoder and the decoder alike.
//
// A block is a 16-bit symbol count, the T code (the code of the C code's
// lengths), the C code (literals and match lengths), the P code (position
// classes), then the symbols. -lh1- shares the layout of its literal/length
// alphabet.
#pragma once

#include <bit>
#include <cstdint>

namespace lzh {

inline constexpr int kMinMatch = 3;
inline constexpr int kMaxMatch = 256;
inline constexpr int kMaxCodeLength = 16;
inline constexpr unsigned kBlockCountBits = 16;

// C: the bytes as themselves, then one symbol per match length.
inline constexpr int kFirstLengthSymbol = 256;
inline constexpr int kNC = kFirstLengthSymbol + kMaxMatch - kMinMatch + 1;  // 510
inline constexpr int kCBit = 9;  // width of the C code's length count

inline constexpr uint32_t lengthSymbol(uint32_t length) {
    return length - kMinMatch + kFirstLengthSymbol;
}
inline constexpr uint32_t matchLength(uint32_t symbol) {
    return symbol - kFirstLengthSymbol + kMinMatch;
}

// P: distance - 1 is sent as its position class (its bit length, 0 for 0),
// then the bits below its leading one.
inline constexpr int kMaxPositionCodes = 20;  // -lhx-'s 512 KiB window
// Without a branch (bit_width(0) is one where the CPU lacks lzcnt): the
// block writer calls it for literals too, with 0, and cannot predict which.
inline constexpr uint32_t positionCode(uint32_t distanceMinusOne) {
    return static_cast<uint32_t>(std::bit_width(distanceMinusOne | 1)) -
           static_cast<uint32_t>(distanceMinusOne == 0);
}
inline constexpr unsigned positionExtraBits(uint32_t code) { return code > 1 ? code - 1 : 0; }

// T and P lengths: 0-6 in 3 bits; from 7 on, "111", a 1 for each step past 7,
// and a 0.
inline constexpr unsigned kPtLengthBits = 3;
inline constexpr unsigned kPtEscapeLength = 7;

// T: symbols 0-2 are runs of zero C lengths, the others a length plus 2.
inline constexpr int kTLengthBase = 2;
inline constexpr int kNT = kMaxCodeLength + kTLengthBase + 1;  // 19
inline constexpr int kTBit = 5;                                // width of the T code's length count
// After the third T length, 2 bits say how many of the next ones (0-3) are zero.
inline constexpr int kTSpecialIndex = 3;
inline constexpr unsigned kTSpecialZeroBits = 2;
inline constexpr int kTSpecialMaxZeros = (1 << kTSpecialZeroBits) - 1;
// Zero runs: T symbol 0 is one zero, 1 is 3-18 zeros (4 bits), 2 is 20-531 (9 bits).
inline constexpr int kZeroRunOne = 0;
inline constexpr int kZeroRunShort = 1;
inline constexpr int kZeroRunLong = 2;
inline constexpr unsigned kShortZeroRunBits = 4;
inline constexpr int kShortZeroRunMin = 3;
inline constexpr int kShortZeroRunMax = kShortZeroRunMin + (1 << kShortZeroRunBits) - 1;  // 18
inline constexpr unsigned kLongZeroRunBits = kCBit;
inline constexpr int kLongZeroRunMin = kShortZeroRunMax + 2;  // 19 is one zero and a short run

// LHark's -lh7- (read as -lk7-) keeps the block layout and codes its items
// its own way: 289 C symbols, of which 264-287 carry extra length bits and
// 288 is the longest match; position classes come in pairs, each pair
// halving one power of two (lh_decoder.cpp).
inline constexpr int kLharkNC = 289;
inline constexpr int kLharkMaxMatch = 514;

}  // namespace lzh
