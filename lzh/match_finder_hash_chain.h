// match_finder_hash_chain.h - LZ77 match search by hash chains over 3-byte prefixes.
//
// Positions are indexes into the encoder's flat buffer. The caller slides the
// buffer and then calls slide() so that every stored position moves with it;
// positions that fall off the front clamp to 0, which is still real data, so a
// stale link can only cost a comparison, never reach before the data start.
// The buffer must have kMatchReadSlack readable bytes past its end: match
// lengths are compared eight bytes at a time.
//
// Call shape shared by every finder: find(buf, pos, maxLen, bestSoFar, depth)
// inserts pos and returns the longest match longer than bestSoFar; insert(buf,
// pos) only records pos; slide(delta).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lzh {

inline constexpr uint32_t kMatchReadSlack = 16;

struct Match {
    uint32_t length = 0;    // 0: none found
    uint32_t distance = 0;  // 1..window
};

// Length of the common prefix of a and b, at most maxLen.
inline uint32_t commonPrefix(const uint8_t* a, const uint8_t* b, uint32_t maxLen) {
    uint32_t n = 0;
    while (n + 8 <= maxLen) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (uint64_t d = x ^ y) return n + static_cast<uint32_t>(std::countr_zero(d) >> 3);
        n += 8;
    }
    while (n < maxLen && a[n] == b[n]) ++n;
    return n;
}

class HashChainMatchFinder {
public:
    // windowBits: the method's dictionary; niceLength: a match this long ends the search.
    HashChainMatchFinder(int windowBits, uint32_t niceLength)
        : windowSize_(1u << windowBits),
          windowMask_((1u << windowBits) - 1),
          nice_(niceLength),
          head_(size_t{1} << kHashBits, 0),
          prev_(size_t{1} << windowBits, 0) {}

    // Records pos (needs 3 readable bytes at pos) without searching.
    void insert(const uint8_t* buf, uint32_t pos) {
        uint32_t h = hash(buf + pos);
        prev_[pos & windowMask_] = head_[h];
        head_[h] = pos;
    }

    // Records pos and returns the longest match longer than bestSoFar among at
    // most `depth` candidates. maxLen >= 3 bytes must be readable at pos.
    Match find(const uint8_t* buf, uint32_t pos, uint32_t maxLen, uint32_t bestSoFar,
               uint32_t depth) {
        const uint8_t* cur = buf + pos;
        uint32_t h = hash(cur);
        uint32_t cand = head_[h];
        prev_[pos & windowMask_] = cand;
        head_[h] = pos;

        Match best;
        uint32_t bestLen = std::max<uint32_t>(bestSoFar, 2);
        if (bestLen >= maxLen) return best;
        const uint32_t limit = pos > windowSize_ ? pos - windowSize_ : 0;
        const uint32_t nice = std::min(nice_, maxLen);
        while (depth-- > 0 && cand < pos && cand >= limit) {
            const uint8_t* m = buf + cand;
            // The byte that would make this candidate better, then the start.
            if (m[bestLen] == cur[bestLen] && m[0] == cur[0] && m[1] == cur[1]) {
                uint32_t len = commonPrefix(m, cur, maxLen);
                if (len > bestLen) {
                    bestLen = len;
                    best = {len, pos - cand};
                    if (len >= nice) break;
                }
            }
            uint32_t next = prev_[cand & windowMask_];
            if (next >= cand) break;  // the slot was reused by a newer position
            cand = next;
        }
        return best;
    }

    void slide(uint32_t delta) {
        for (auto& v : head_) v = v > delta ? v - delta : 0;
        for (auto& v : prev_) v = v > delta ? v - delta : 0;
    }

private:
    static constexpr int kHashBits = 16;

    static uint32_t hash(const uint8_t* p) {
        uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        return (v * 0x9E3779B1u) >> (32 - kHashBits);
    }

    uint32_t windowSize_;
    uint32_t windowMask_;
    uint32_t nice_;
    std::vector<uint32_t> head_;
    std::vector<uint32_t> prev_;
};

}  // namespace lzh
