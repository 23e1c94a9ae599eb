// match_finder_hash_chain.h - LZ77 match search by hash chains.
//
// Two tables: the newest position of each 3-byte hash (one candidate, enough
// for 3-byte matches, which are only worth taking when near), and chains over
// 4-byte hashes for everything longer. Chaining on four bytes keeps the chains
// free of the many positions that share only three bytes, so a given depth
// reaches much further back.
//
// Positions are indexes into the encoder's flat buffer. The caller slides the
// buffer and then calls slide() so that every stored position moves with it;
// positions that fall off the front clamp to 0, which is still real data, so a
// stale link can only cost a comparison, never reach before the data start.
// The buffer must have kMatchReadSlack readable bytes past its end (the 4-byte
// hash and the 8-byte compares may read past the data, never past that).
//
// Call shape shared by every finder: find(buf, pos, maxLen, bestSoFar, depth)
// inserts pos and returns the longest match longer than bestSoFar; insert(buf,
// pos) only records pos; collect(buf, pos, maxLen, depth, out) lists the
// nearest match of every length for the optimal parse; slide(delta).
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
    // windowBits: the method's dictionary; niceLength: a match this long ends
    // the search; positions: how many the buffer will hold when known (0: not).
    // The chains need no more slots than there are positions: a small input
    // gets a small table and the same matches.
    HashChainMatchFinder(int windowBits, uint32_t niceLength, uint64_t positions = 0)
        : windowSize_(1u << windowBits),
          prevMask_(chainSlots(windowBits, positions) - 1),
          nice_(niceLength),
          head3_(size_t{1} << kHash3Bits, 0),
          head4_(size_t{1} << kHash4Bits, 0),
          prev_(size_t{prevMask_} + 1, 0) {}

    // Records pos (needs 3 bytes of data at pos) without searching.
    void insert(const uint8_t* buf, uint32_t pos) {
        const uint8_t* p = buf + pos;
        head3_[hash3(p)] = pos;
        uint32_t h = hash4(p);
        prev_[pos & prevMask_] = head4_[h];
        head4_[h] = pos;
    }

    // Records pos and returns the longest match longer than bestSoFar among at
    // most `depth` chain candidates. maxLen >= 3 bytes must be data at pos.
    Match find(const uint8_t* buf, uint32_t pos, uint32_t maxLen, uint32_t bestSoFar,
               uint32_t depth) {
        Match best;
        search(buf, pos, maxLen, std::max<uint32_t>(bestSoFar, 2), depth,
               [&](uint32_t len, uint32_t dist) {
                   best = {len, dist};
               });
        return best;
    }

    // Records pos and stores in `out` every candidate longer than the one
    // before it, so out[k] is the nearest match of its length; returns how many
    // (at most depth + 1). The last one is the longest.
    uint32_t collect(const uint8_t* buf, uint32_t pos, uint32_t maxLen, uint32_t depth,
                     Match* out) {
        uint32_t count = 0;
        search(buf, pos, maxLen, 2, depth, [&](uint32_t len, uint32_t dist) {
            out[count++] = {len, dist};
        });
        return count;
    }

    void slide(uint32_t delta) {
        for (auto* t : {&head3_, &head4_, &prev_})
            for (auto& v : *t) v = v > delta ? v - delta : 0;
    }

  private:
    static constexpr int kHash3Bits = 15;
    static constexpr int kHash4Bits = 16;

    static uint32_t chainSlots(int windowBits, uint64_t positions) {
        const uint32_t window = 1u << windowBits;
        if (positions == 0 || positions >= window) return window;
        return std::bit_ceil(static_cast<uint32_t>(positions));
    }

    static uint32_t hash3(const uint8_t* p) {
        uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        return (v * 0x9E3779B1u) >> (32 - kHash3Bits);
    }
    static uint32_t hash4(const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return (v * 0x9E3779B1u) >> (32 - kHash4Bits);
    }

    // Calls found(len, dist) for every candidate longer than all before it.
    template <class Found>
    void search(const uint8_t* buf, uint32_t pos, uint32_t maxLen, uint32_t bestLen, uint32_t depth,
                Found&& found) {
        const uint8_t* cur = buf + pos;
        const uint32_t h3 = hash3(cur);
        const uint32_t near = head3_[h3];
        head3_[h3] = pos;
        const uint32_t h4 = hash4(cur);
        uint32_t cand = head4_[h4];
        prev_[pos & prevMask_] = cand;
        head4_[h4] = pos;

        if (bestLen >= maxLen) return;
        const uint32_t limit = pos > windowSize_ ? pos - windowSize_ : 0;
        const uint32_t nice = std::min(nice_, maxLen);

        // The newest 3-byte candidate: nearer than anything on the 4-byte chain.
        if (bestLen < 3 && near < pos && near >= limit) {
            const uint8_t* m = buf + near;
            if (m[0] == cur[0] && m[1] == cur[1] && m[2] == cur[2]) {
                uint32_t len = commonPrefix(m, cur, maxLen);
                bestLen = len;
                found(len, pos - near);
                if (len >= nice) return;
            }
        }
        if (maxLen < 4) return;
        while (depth-- > 0 && cand < pos && cand >= limit) {
            const uint8_t* m = buf + cand;
            // The byte that would make this candidate better, then the start.
            if (m[bestLen] == cur[bestLen] && std::memcmp(m, cur, 4) == 0) {
                uint32_t len = commonPrefix(m, cur, maxLen);
                if (len > bestLen) {
                    bestLen = len;
                    found(len, pos - cand);
                    if (len >= nice) break;
                }
            }
            uint32_t next = prev_[cand & prevMask_];
            if (next >= cand) break;  // the slot was reused by a newer position
            cand = next;
        }
    }

    uint32_t windowSize_;
    uint32_t prevMask_;
    uint32_t nice_;
    std::vector<uint32_t> head3_;
    std::vector<uint32_t> head4_;
    std::vector<uint32_t> prev_;
};

}  // namespace lzh
