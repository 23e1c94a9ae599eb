// match_finder_binary_tree.h - LZ77 match search by binary trees, for the
// optimal parse.
//
// Every 4-byte hash roots a binary search tree of the positions behind it,
// ordered by the bytes that follow them, the newest at the root. A search
// walks from the root towards the current string and inserts it as the new
// root in the same walk: each node passed goes to the left (smaller) or right
// (larger) side of the new one. Neighbours in that order share the longest
// prefixes, so the walk meets the longest matches after a few nodes where a
// chain would compare every position of the hash; and as nodes below are
// older, the matches it meets grow longer as their distances grow, which is
// the list of the nearest match of every length that the optimal parse wants.
// Each node's known common prefix with both sides bounds the bytes compared.
//
// A walk that meets a match of nice length gives that node's children to the
// new root and ends, so the order holds for the first nice bytes only. That
// is enough: a walk never trusts a known prefix of nice bytes or more. But a
// walk that compared fewer bytes would spoil it for every later one, so walks
// always compare up to the end of the data (the parse's lookahead), however
// short the match the caller may take; one cut short by the depth drops the
// rest of its tree. The same walk records the positions that are not searched
// (insert()), so the inside of a long match keeps the tree whole.
//
// Nodes sit in slots of position modulo the table (the window, or less for a
// small input), so a node is read only when nearer than the table: the farthest
// match is one byte short of the window. Positions are kept plus the table's
// size, so that 0 (empty, or slid off the front) is never near. The newest
// position of each 3-byte hash gives the near 3-byte matches, as in the hash
// chains. The buffer needs kMatchReadSlack readable bytes past its end.
//
// Of the finders' call shape it has insert(), collect() and slide(): the
// optimal parse's, each with where the data ends, as a walk compares.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "lzh/encode/match_finder_hash_chain.h"

namespace lzh {

class BinaryTreeMatchFinder {
  public:
    // windowBits: the method's dictionary; niceLength: a match this long ends
    // a walk; depth: nodes a walk of insert() passes at most; positions: how
    // many the buffer will hold when known (0: not).
    BinaryTreeMatchFinder(int windowBits, uint32_t niceLength, uint32_t depth,
                          uint64_t positions = 0)
        : window_(1u << windowBits),
          slots_(detail::positionSlots(windowBits, positions)),
          nice_(niceLength),
          insertDepth_(std::max(depth, 1u)),
          head3_(size_t{1} << detail::kHash3Bits, 0),
          head4_(size_t{1} << detail::kHash4Bits, 0),
          tree_(size_t{slots_} * 2, 0) {}

    // Records positions pos..pos+count-1 without reporting matches; `end`:
    // the bytes of data in buf (each position needs 3 of them).
    void insert(const uint8_t* buf, uint32_t pos, uint32_t count, uint32_t end) {
        for (const uint32_t stop = pos + count; pos < stop; ++pos)
            walk(buf, pos, 0, end, insertDepth_, [](uint32_t, uint32_t) {});
    }

    // Records pos and stores in `out` every match longer than all nearer ones,
    // at most maxLen long, so out[k] is the nearest match of its length;
    // returns how many (at most depth + 1). The last one is the longest.
    // `end`: the bytes of data in buf.
    uint32_t collect(const uint8_t* buf, uint32_t pos, uint32_t maxLen, uint32_t end,
                     uint32_t depth, Match* out) {
        uint32_t count = 0;
        walk(buf, pos, maxLen, end, depth, [&](uint32_t len, uint32_t dist) {
            // The 3-byte match may be the tree's first node too: one entry.
            count -= count > 0 && out[count - 1].distance == dist;
            out[count++] = {len, dist};
        });
        return count;
    }

    void slide(uint32_t delta) {
        // The 3-byte table holds positions as they are: one slid off the front
        // clamps to 0, real data that can only cost a comparison.
        for (auto& v : head3_) v = v > delta ? v - delta : 0;
        for (auto* t : {&head4_, &tree_})
            for (auto& v : *t) v = v > delta + slots_ ? v - delta : 0;
    }

  private:
    // The longest string a walk compares: the format's longest match.
    static constexpr uint32_t kMaxLength = 256;

    // Calls found(len, dist) for every match longer than all before it (cut
    // to maxLen), nearest first, while making pos the root of its tree.
    template <class Found>
    void walk(const uint8_t* buf, uint32_t pos, uint32_t maxLen, uint32_t end, uint32_t depth,
              Found&& found) {
        const uint8_t* cur = buf + pos;
        const uint32_t v = detail::load32(cur);
        {
            // The next position's buckets, on their way while this walk runs.
            const uint32_t next = detail::load32(cur + 1);
            __builtin_prefetch(&head3_[detail::hash3(next)]);
            __builtin_prefetch(&head4_[detail::hash4(next)]);
        }
        uint32_t& h3 = head3_[detail::hash3(v)];
        const uint32_t near = pos - h3;
        h3 = pos;
        uint32_t& root = head4_[detail::hash4(v)];
        const uint32_t self = pos + slots_;
        uint32_t node = root;
        root = self;
        // Where the next node smaller (larger) than pos goes, and how many
        // bytes every node on that side shares with pos.
        uint32_t* smaller = &tree_[2 * (pos & (slots_ - 1))];
        uint32_t* larger = smaller + 1;
        uint32_t smallerLen = 0, largerLen = 0;

        uint32_t bestLen = 2;
        const uint32_t limit = std::min(end - pos, kMaxLength);
        const uint32_t nice = std::min(nice_, limit);
        if (maxLen >= 3 && near - 1 < window_ &&
            ((detail::load32(cur - near) ^ v) & 0xFFFFFF) == 0) {
            bestLen = 3;
            found(3, near);
        }
        // A node is read while nearer than the table and not before the buffer.
        const uint32_t reach = std::min(slots_ - 1, pos);
        for (;;) {
            const uint32_t dist = self - node;
            if (dist - 1 >= reach || depth == 0) break;
            --depth;
            const uint8_t* m = cur - dist;
            uint32_t* pair = &tree_[2 * ((pos - dist) & (slots_ - 1))];
            const uint32_t len = commonPrefix(m, cur, limit, std::min(smallerLen, largerLen));
            if (std::min(len, maxLen) > bestLen) {
                bestLen = std::min(len, maxLen);
                found(bestLen, dist);
            }
            if (len >= nice) {
                // As good as pos for every later search: pos takes its place.
                *smaller = pair[0];
                *larger = pair[1];
                return;
            }
            if (m[len] < cur[len]) {
                *smaller = node;
                smaller = &pair[1];
                smallerLen = len;
                node = *smaller;
            } else {
                *larger = node;
                larger = &pair[0];
                largerLen = len;
                node = *larger;
            }
        }
        *smaller = 0;
        *larger = 0;
    }

    uint32_t window_;
    uint32_t slots_;
    uint32_t nice_;
    uint32_t insertDepth_;
    std::vector<uint32_t> head3_;
    std::vector<uint32_t> head4_;
    std::vector<uint32_t> tree_;  // per slot: smaller, larger child (position + slots_)
};

}  // namespace lzh
