// lh1_parse_optimal.h - the cost-driven -lh1- parse of the higher levels.
//
// As for -lh5- (lh_parse_optimal.h): input in chunks, the nearest match of
// every length at each position, then a backward pass that picks the cheapest
// way to the chunk's end. The prices are the adaptive tree's code lengths as
// the chunk starts; the tree moves on while the chunk is coded, but over 32
// KiB that costs less than the more frequent cuts of smaller chunks
// (bench/README.md). Internal to lzh/.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/encode/bit_writer.h"
#include "lzh/encode/input_window.h"
#include "lzh/encode/lh1_coder.h"
#include "lzh/encode/lh1_levels.h"
#include "lzh/encode/match_finder_hash_chain.h"

namespace lzh::detail {

inline constexpr uint32_t kLh1Chunk = 32u << 10;

// Parses and codes all of `in` through `coder`; `expectedSize` (0: unknown)
// sizes the arrays for a small input.
inline Status parseLh1Optimal(const Lh1Level& row, HashChainMatchFinder& finder, InputWindow& input,
                              ByteSource& in, BitWriter& bits, Lh1Coder& coder,
                              uint64_t expectedSize) {
    // Sized for the first chunk, grown when a chunk is larger (the input is
    // longer than expected).
    uint32_t room = expectedSize == 0
                        ? kLh1Chunk
                        : static_cast<uint32_t>(std::min<uint64_t>(kLh1Chunk, expectedSize));
    std::vector<Match> matches;
    std::vector<uint32_t> first(room + 1);  // matches of position i: [first[i], first[i+1])
    std::vector<uint32_t> cost(room + 1);
    std::vector<uint8_t> choiceLen(room);  // 0: literal
    std::vector<uint16_t> choiceDist(room);
    std::vector<Match> found(row.chainDepth + 2);  // collect() stores up to depth + 1
    std::array<uint32_t, kLh1Symbols> price{};

    uint32_t pos = 0;
    for (;;) {
        if (auto s = input.refill(in, pos, kLh1Chunk + kLookahead, finder); !s) return s;
        const uint32_t filled = input.filled();
        if (pos >= filled) break;
        const uint8_t* buf = input.data();
        const uint32_t n = std::min(filled - pos, kLh1Chunk);
        if (n > room) {
            room = kLh1Chunk;
            first.resize(room + 1);
            cost.resize(room + 1);
            choiceLen.resize(room);
            choiceDist.resize(room);
        }
        const uint8_t* base = buf + pos;

        // Candidates of every position; a match of nice length is taken as it
        // is and the positions it covers offer only its tail.
        matches.clear();
        for (uint32_t i = 0; i < n;) {
            first[i] = static_cast<uint32_t>(matches.size());
            const uint32_t maxLen = std::min(n - i, kLh1MaxMatch);
            if (maxLen < kMinMatch) {
                // Matches of the next chunk may start here.
                if (pos + i + kMinMatch - 1 < filled) finder.insert(buf, pos + i);
                ++i;
                continue;
            }
            const uint32_t cnt = finder.collect(buf, pos + i, maxLen, row.chainDepth, found.data());
            matches.insert(matches.end(), found.begin(), found.begin() + cnt);
            ++i;
            if (cnt > 0 && found[cnt - 1].length >= row.niceLength) {
                const Match longest = found[cnt - 1];
                const uint32_t end = i - 1 + longest.length;
                for (uint32_t left = longest.length - 1; i < end; ++i, --left) {
                    first[i] = static_cast<uint32_t>(matches.size());
                    if (left >= kMinMatch) matches.push_back({left, longest.distance});
                    if (pos + i + kMinMatch - 1 < filled) finder.insert(buf, pos + i);
                }
            }
        }
        first[n] = static_cast<uint32_t>(matches.size());

        coder.prices(price);
        cost[n] = 0;
        for (uint32_t i = n; i-- > 0;) {
            uint32_t best = price[base[i]] + cost[i + 1];
            uint32_t bestLen = 0, bestDist = 0;
            uint32_t len = kMinMatch;
            for (uint32_t k = first[i]; k < first[i + 1]; ++k) {
                const Match m = matches[k];
                const uint32_t dc = lh1DistanceBits(m.distance);
                for (; len <= m.length; ++len) {
                    const uint32_t c = price[lengthSymbol(len)] + dc + cost[i + len];
                    if (c < best) {
                        best = c;
                        bestLen = len;
                        bestDist = m.distance;
                    }
                }
            }
            cost[i] = best;
            choiceLen[i] = static_cast<uint8_t>(bestLen);
            choiceDist[i] = static_cast<uint16_t>(bestDist);
        }

        for (uint32_t i = 0; i < n;) {
            if (choiceLen[i] == 0) {
                coder.literal(base[i]);
                ++i;
            } else {
                coder.match(choiceLen[i], choiceDist[i]);
                i += choiceLen[i];
            }
        }
        if (bits.failed()) return bits.flush();
        pos += n;
    }
    return {};
}

}  // namespace lzh::detail
