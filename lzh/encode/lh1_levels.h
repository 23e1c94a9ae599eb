// lh1_levels.h - what each compression level means for -lh1-, one row per level.
//
// The rows follow the -lh5- ones (encoder_levels.h): greedy at 1-2, lazy at
// 3-6, cost-driven from 7 on. The window is 4 KiB, so even deep chains are
// short; depths beyond these bought under 0.1 % (bench/README.md has the
// figures). Internal to lzh/.
#pragma once

#include <cstdint>

#include "lzh/encode/encoder.h"
#include "lzh/encode/encoder_levels.h"

namespace lzh::detail {

struct Lh1Level {
    ParseKind parse;
    uint32_t chainDepth;  // candidates examined per search
    uint32_t goodLength;  // deferred match this long: search a quarter as deep (lazy)
    uint32_t maxLazy;     // deferred match this long: do not look one byte further (lazy)
    uint32_t niceLength;  // a match this long ends the search at once
};

// Index = level - 1.
inline constexpr Lh1Level kLh1Levels[kMaxLevel] = {
    // parse, chain, good, lazy, nice
    {ParseKind::Greedy, 4, 0, 0, 16},     // level 1
    {ParseKind::Greedy, 8, 0, 0, 32},     // level 2
    {ParseKind::Lazy, 8, 8, 16, 32},      // level 3
    {ParseKind::Lazy, 32, 16, 32, 60},    // level 4
    {ParseKind::Lazy, 64, 16, 32, 60},    // level 5
    {ParseKind::Lazy, 256, 32, 60, 60},   // level 6
    {ParseKind::Optimal, 16, 0, 0, 60},   // level 7
    {ParseKind::Optimal, 64, 0, 0, 60},   // level 8
    {ParseKind::Optimal, 256, 0, 0, 60},  // level 9
};

inline const Lh1Level& lh1Level(int level) {
    if (level < kMinLevel) level = kMinLevel;
    if (level > kMaxLevel) level = kMaxLevel;
    return kLh1Levels[level - 1];
}

}  // namespace lzh::detail
