// encoder_levels.h - what each compression level means, one row per level.
//
// The encoder reads its whole behaviour from a row; it never tests the level
// number. Rows trade speed for size smoothly; the default (6) is tuned so that
// -lh5- beats jlha's size at well under a third of its time and -lh7- beats
// jlha's -lh7- size within gzip -6's time (bench/ measures both).
#pragma once

#include <cstdint>

#include "lzh/encoder.h"

namespace lzh {

enum class MatchFinderKind { HashChain };

enum class ParseKind {
    Greedy,  // take the longest match at each position
    Lazy,    // defer a match by one byte when the next position has a longer one
};

struct EncoderLevel {
    MatchFinderKind finder;
    ParseKind parse;
    uint32_t chainDepth;    // candidates examined per search
    uint32_t goodLength;    // deferred match this long: search a quarter as deep
    uint32_t maxLazy;       // deferred match this long: do not look one byte further
    uint32_t niceLength;    // a match this long ends the search at once
    uint32_t len3MaxDistance;  // farther 3-byte matches cost more than three literals
    uint32_t blockSymbols;  // upper bound of symbols per block (<= 65535)
};

// Index = level - 1. Levels 1-3 are fast greedy/lazy parses; 4-9 search deeper.
inline constexpr EncoderLevel kEncoderLevels[kMaxLevel] = {
    //  finder                     parse            chain good lazy nice len3far block
    {MatchFinderKind::HashChain, ParseKind::Greedy,   4,   4,   4,  16, 4096, 16384},
    {MatchFinderKind::HashChain, ParseKind::Greedy,   8,   8,   8,  32, 4096, 16384},
    {MatchFinderKind::HashChain, ParseKind::Lazy,     8,   8,  16,  32, 4096, 16384},
    {MatchFinderKind::HashChain, ParseKind::Lazy,    16,  16,  32,  64, 4096, 16384},
    {MatchFinderKind::HashChain, ParseKind::Lazy,    24,  32,  64, 128, 4096, 16384},
    {MatchFinderKind::HashChain, ParseKind::Lazy,    32,  32, 128, 128, 4096, 16384},
    {MatchFinderKind::HashChain, ParseKind::Lazy,    64,  64, 192, 256, 4096, 16384},
    {MatchFinderKind::HashChain, ParseKind::Lazy,   256, 128, 256, 256, 4096, 16384},
    {MatchFinderKind::HashChain, ParseKind::Lazy,  1024, 256, 256, 256, 4096, 16384},
};

inline const EncoderLevel& encoderLevel(int level) {
    if (level < kMinLevel) level = kMinLevel;
    if (level > kMaxLevel) level = kMaxLevel;
    return kEncoderLevels[level - 1];
}

}  // namespace lzh
