// encoder_levels.h - what each compression level means, one row per level.
//
// The encoder reads its whole behaviour from a row; it never tests the level
// number. Rows trade speed for size smoothly; the default (6) is tuned so that
// -lh5- beats jlha's size at well under a third of its time and -lh7- beats
// jlha's -lh7- size within gzip -6's time (bench/README.md has the figures).
#pragma once

#include <cstdint>

#include "lzh/encode/encoder.h"

namespace lzh {

enum class MatchFinderKind { HashChain, BinaryTree };

enum class ParseKind {
    Greedy,   // take the longest match at each position
    Lazy,     // defer a match by one byte when the next position has a longer one
    Optimal,  // cheapest parse of each chunk under the Huffman costs of the last one
};

struct EncoderLevel {
    MatchFinderKind finder;
    ParseKind parse;
    uint32_t chainDepth;  // candidates (chains) or tree nodes examined per search
    uint32_t lazyDepth;   // lazy: candidates examined one byte after a match; optimal: nodes
                          // passed to record a position that is not searched (inside a
                          // long match, or history)
    uint32_t maxLazy;     // a match this long is taken without looking one byte further (lazy)
    uint32_t niceLength;  // a match this long ends the search at once
    uint32_t
        len3MaxDistance;  // farther 3-byte matches cost more than three literals (greedy, lazy)
    uint32_t blockSize;   // greedy, lazy: most symbols per block (<= 65535; blocks end
                          // earlier where the data changes); optimal: input bytes per
                          // parsed chunk, one block each
    uint32_t passes;      // optimal: parses per chunk, each priced by the one before
};

// Index = level - 1. Greedy and lazy parses search as deep as the row says
// for -lh5-'s 8 KiB window, -lh6- twice and -lh7- three times as deep
// (lh_encoder.cpp); they look one byte further with `lazyd` candidates unless
// the match already has `lazy` bytes. 3-byte matches beyond 16 KiB rarely pay
// for their position bits, which is what len3MaxDistance encodes. Levels 7-9
// parse optimally over binary trees, which list every match length for a few
// nodes where chains compare every position; a position only recorded walks
// `lazyd` nodes. Level 9 parses chunks of nearly a whole block once: a second
// pass under the chunk's own prices bought less than the depth it cost
// (bench/README.md).
inline constexpr EncoderLevel kEncoderLevels[kMaxLevel] = {
    // finder                   parse             chain lazyd lazy nice len3far  block passes
    {MatchFinderKind::HashChain, ParseKind::Greedy, 4, 0, 0, 32, 8192, 65535, 1},
    {MatchFinderKind::HashChain, ParseKind::Greedy, 8, 0, 0, 32, 8192, 65535, 1},
    {MatchFinderKind::HashChain, ParseKind::Lazy, 4, 2, 32, 32, 8192, 65535, 1},
    {MatchFinderKind::HashChain, ParseKind::Lazy, 8, 4, 32, 32, 16384, 65535, 1},
    {MatchFinderKind::HashChain, ParseKind::Lazy, 12, 6, 64, 64, 16384, 65535, 1},
    {MatchFinderKind::HashChain, ParseKind::Lazy, 18, 9, 64, 64, 16384, 65535, 1},
    {MatchFinderKind::BinaryTree, ParseKind::Optimal, 6, 2, 0, 32, 0, 32768, 1},
    {MatchFinderKind::BinaryTree, ParseKind::Optimal, 12, 4, 0, 48, 0, 32768, 1},
    {MatchFinderKind::BinaryTree, ParseKind::Optimal, 20, 10, 0, 48, 0, 65000, 1},
};

inline const EncoderLevel& encoderLevel(int level) {
    if (level < kMinLevel) level = kMinLevel;
    if (level > kMaxLevel) level = kMaxLevel;
    return kEncoderLevels[level - 1];
}

}  // namespace lzh
