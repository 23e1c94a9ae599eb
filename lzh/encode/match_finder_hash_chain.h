// match_finder_hash_chain.h - LZ77 match search by hash chains.
//
// Two tables: the newest position of each 3-byte hash (one candidate, enough
// for 3-byte matches, which are only worth taking when near), and chains over
// 4-byte hashes for everything longer. Chaining on four bytes keeps the chains
// free of the many positions that share only three bytes, so a given depth
// reaches much further back.
//
// A chain link is the position before a position with the same hash; a walk
// ends when the distance to it leaves the window (or reaches before the
// buffer), one unsigned comparison. The next candidate is one masked load from
// the one before, the shortest chain of dependent steps a walk can have: the
// walk waits on it, not on the comparisons. Links sit in slots of position
// modulo the window, which the buffer keeps by sliding whole windows: a slot
// reused by a newer position is read only at the window's edge, and its link
// then leads out. (A table made small for a small input reuses slots sooner
// if the input is longer after all; such links lead to wrong candidates,
// always before the current position.) Every table holds indexes into the
// flat buffer: the caller slides the buffer and calls slide(), and positions
// that fall off the front clamp to 0, which is still real data, so a stale
// one can only cost a comparison.
// The buffer must have kMatchReadSlack readable bytes past its end (the hashes
// and the 8-byte compares may read past the data, never past that).
//
// The search first looks for any 4-byte match, comparing only the first four
// bytes, then for longer ones, comparing first the four bytes that end one
// past the best length: most candidates fail there. A search costs the
// branches the processor cannot predict and the loads it waits on more than
// its comparisons: a candidate needs one bound, and the table updates have no
// branch.
//
// Call shape shared by every finder: find(buf, pos, maxLen, bestSoFar, depth)
// records pos and returns the longest match longer than bestSoFar;
// insert(buf, pos, count, end) only records positions (end: where the data
// ends, which only the binary trees read); collect(buf, pos, maxLen, depth,
// out) lists the nearest match of every length for the optimal parse (the
// trees' also takes end); slide(delta).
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

namespace detail {

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The finders' tables: the newest position of each 3- and 4-byte hash.
inline constexpr int kHash3Bits = 15;
inline constexpr int kHash4Bits = 16;
inline constexpr uint32_t kHashMultiplier = 0x9E3779B1u;

// v: the four bytes at the position, in memory order.
inline uint32_t hash3(uint32_t v) {
    return ((v & 0xFFFFFFu) * kHashMultiplier) >> (32 - kHash3Bits);
}
inline uint32_t hash4(uint32_t v) { return (v * kHashMultiplier) >> (32 - kHash4Bits); }

// Slots for positions kept modulo their number: the window, or fewer for an
// input known to be smaller.
inline uint32_t positionSlots(int windowBits, uint64_t positions) {
    const uint32_t window = 1u << windowBits;
    if (positions == 0 || positions >= window) return window;
    return std::bit_ceil(static_cast<uint32_t>(positions));
}

}  // namespace detail

// Length of the common prefix of a and b, at most maxLen, given that the
// first `known` bytes are equal.
inline uint32_t commonPrefix(const uint8_t* a, const uint8_t* b, uint32_t maxLen,
                             uint32_t known = 0) {
    uint32_t n = known;
    while (n + 8 <= maxLen) {
        if (uint64_t d = detail::load64(a + n) ^ detail::load64(b + n))
            return n + static_cast<uint32_t>(std::countr_zero(d) >> 3);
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
        : window_(1u << windowBits),
          prevMask_(detail::positionSlots(windowBits, positions) - 1),
          nice_(niceLength),
          head3_(size_t{1} << detail::kHash3Bits, 0),
          head4_(size_t{1} << detail::kHash4Bits, 0),
          prev_(size_t{prevMask_} + 1, 0) {}

    // Records positions pos..pos+count-1 (each needs 3 bytes of data) without
    // searching: the inside of a match just taken. Where the data ends does not
    // matter here: a hash reads four bytes.
    void insert(const uint8_t* buf, uint32_t pos, uint32_t count = 1, uint32_t /*end*/ = 0) {
        for (const uint32_t end = pos + count; pos < end; ++pos) {
            const uint32_t v = detail::load32(buf + pos);
            head3_[detail::hash3(v)] = pos;
            uint32_t& head = head4_[detail::hash4(v)];
            prev_[pos & prevMask_] = head;
            head = pos;
        }
    }

    // Records pos and returns the longest match longer than bestSoFar among at
    // most `depth` chain candidates, the nearest of that length. maxLen >= 3
    // bytes must be data at pos.
    Match find(const uint8_t* buf, uint32_t pos, uint32_t maxLen, uint32_t bestSoFar,
               uint32_t depth) {
        Match best;
        search(buf, pos, maxLen, bestSoFar, depth, [&](uint32_t len, uint32_t dist) {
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
    // Calls found(len, dist) for every candidate longer than all before it.
    template <class Found>
    void search(const uint8_t* buf, uint32_t pos, uint32_t maxLen, uint32_t bestLen, uint32_t depth,
                Found&& found) {
        const uint8_t* cur = buf + pos;
        const uint32_t v = detail::load32(cur);
        uint32_t& h3 = head3_[detail::hash3(v)];
        uint32_t& h4 = head4_[detail::hash4(v)];
        const uint32_t near = pos - h3;
        uint32_t cand = h4;
        h3 = pos;
        h4 = pos;
        const uint32_t* const prev = prev_.data();
        const uint32_t mask = prevMask_;
        prev_[pos & mask] = cand;

        bestLen = std::max<uint32_t>(bestLen, 2);
        if (bestLen >= maxLen) return;
        const uint32_t nice = std::min(nice_, maxLen);
        // A candidate is in reach when pos - cand - 1 (wrapped for cand == pos)
        // is below it: inside the window and the buffer. Links read from reused
        // slots (a table smaller than the window, for an input that turned out
        // longer than expected) may lead anywhere before pos.
        const uint32_t reach = std::min(window_, pos);
        if (bestLen < 3) {
            // The newest 3-byte candidate, nearer than anything on the 4-byte
            // chain; a longer match there is on the chain too.
            if (near - 1 < window_ && ((detail::load32(cur - near) ^ v) & 0xFFFFFF) == 0) {
                bestLen = 3;
                found(3, near);
                if (nice <= 3) return;
            }
        }
        if (maxLen < 4 || depth == 0) return;
        if (bestLen < 4) {
            // Any match of four bytes: the first one on the chain is the nearest.
            for (;;) {
                if (pos - cand - 1 >= reach) return;
                if (detail::load32(buf + cand) == v) break;
                if (--depth == 0) return;
                cand = prev[cand & mask];
            }
            bestLen = commonPrefix(buf + cand, cur, maxLen, 4);
            found(bestLen, pos - cand);
            if (bestLen >= nice || --depth == 0) return;
            cand = prev[cand & mask];
        }
        // Longer ones: a candidate is worth extending only when the four bytes
        // that end one past the best length match, and the first four.
        uint32_t tail = detail::load32(cur + bestLen - 3);
        while (pos - cand - 1 < reach) {
            const uint8_t* m = buf + cand;
            if (detail::load32(m + bestLen - 3) == tail && detail::load32(m) == v) {
                const uint32_t len = commonPrefix(m, cur, maxLen, 4);
                if (len > bestLen) {
                    bestLen = len;
                    found(len, pos - cand);
                    if (len >= nice) return;
                    tail = detail::load32(cur + bestLen - 3);
                }
            }
            if (--depth == 0) return;
            cand = prev[cand & mask];
        }
    }

    uint32_t window_;
    uint32_t prevMask_;
    uint32_t nice_;
    std::vector<uint32_t> head3_;
    std::vector<uint32_t> head4_;
    std::vector<uint32_t> prev_;  // the position before, indexed by position & prevMask_
};

}  // namespace lzh
