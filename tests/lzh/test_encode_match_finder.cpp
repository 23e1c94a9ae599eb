// test_encode_match_finder.cpp - the binary-tree match finder against a search
// of every earlier position. Searched without a depth limit, it must list the
// nearest match of every length from 4 up (3-byte matches come from a table of
// one position per hash, which may miss); with any limit, every match it lists
// must be real and within the window, however short the caller cuts lengths
// and whichever positions are only recorded; and sliding the buffer changes
// nothing it finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lzh/encode/match_finder_binary_tree.h"
#include "test_bytes.h"

// Named apart: the unity build puts this beside other tests' helpers.
namespace tree_finder_test {

using lzh::BinaryTreeMatchFinder;
using lzh::Match;

constexpr int kWindowBits = 12;
constexpr uint32_t kWindow = 1u << kWindowBits;
constexpr uint32_t kLongest = 256;

struct Input {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Two-letter noise: long runs of equal prefixes, so the trees are deep and
// every node's known prefix matters.
std::vector<uint8_t> twoLetters(size_t n) {
    auto v = lzh_test::randomBytes(n, 11);
    for (auto& b : v) b = 'a' + (b & 1);
    return v;
}

// Random bytes copied from ever other distances, up to the farthest the
// finder may use (4095) and past it, with a byte changed here and there.
std::vector<uint8_t> mutatedCopies(size_t n) {
    auto v = lzh_test::randomBytes(5000, 12);
    const auto noise = lzh_test::randomBytes(n, 13);
    const size_t distances[] = {900, 2300, 4095, 3700, 5000, 17};
    for (size_t i = v.size(); i < n; ++i)
        v.push_back(noise[i] % 61 == 0 ? noise[i] : v[i - distances[i / 700 % 6]]);
    return v;
}

std::vector<Input> inputs() {
    std::vector<uint8_t> runs;
    for (size_t len = 1; runs.size() < 8000; len = len % 300 + 7)
        runs.insert(runs.end(), len, static_cast<uint8_t>(len));
    return {
        {"text", lzh_test::pseudoText(8000, 4, {"tree ", "node ", "match ", "the ", "\n", "of "})},
        {"two_letters", twoLetters(8000)},
        {"mutated_copies", mutatedCopies(8000)},
        {"runs", runs},
        {"zeros", std::vector<uint8_t>(9000, 0)},
    };
}

// The input with the slack the finder may read past its end.
std::vector<uint8_t> padded(const std::vector<uint8_t>& v) {
    std::vector<uint8_t> p(v);
    p.resize(v.size() + lzh::kMatchReadSlack, 0);
    return p;
}

uint32_t common(const uint8_t* a, const uint8_t* b, uint32_t most) {
    uint32_t n = 0;
    while (n < most && a[n] == b[n]) ++n;
    return n;
}

// The nearest match of every length, by trying every distance the finder may
// use, in the finder's form.
std::vector<Match> everyDistance(const std::vector<uint8_t>& v, uint32_t pos, uint32_t maxLen) {
    std::vector<Match> list;
    uint32_t best = 2;
    for (uint32_t d = 1; d <= std::min(pos, kWindow - 1) && best < maxLen; ++d)
        if (const uint32_t len = common(&v[pos - d], &v[pos], maxLen); len > best) {
            best = len;
            list.push_back({len, d});
        }
    return list;
}

// What a list says for one length: the distance of its first match that long.
uint32_t listedOf(const std::vector<Match>& list, uint32_t len) {
    for (const Match& m : list)
        if (m.length >= len) return m.distance;
    return 0;
}

// Every listed match is real, within the window and maxLen, and longer and
// farther than the one before it.
void expectReal(const std::vector<Match>& list, const uint8_t* buf, uint32_t pos, uint32_t maxLen) {
    for (size_t k = 0; k < list.size(); ++k) {
        const Match m = list[k];
        ASSERT_GE(m.length, 3u);
        ASSERT_LE(m.length, maxLen);
        ASSERT_GE(m.distance, 1u);
        ASSERT_LE(m.distance, std::min(pos, kWindow));
        ASSERT_EQ(std::memcmp(buf + pos - m.distance, buf + pos, m.length), 0)
            << "length " << m.length << " distance " << m.distance;
        if (k > 0) {
            ASSERT_GT(m.length, list[k - 1].length);
            ASSERT_GT(m.distance, list[k - 1].distance);
        }
    }
}

// The finder's list at pos; `room` holds the most it may write.
std::vector<Match> collect(BinaryTreeMatchFinder& f, const uint8_t* buf, uint32_t pos,
                           uint32_t maxLen, uint32_t end, uint32_t depth,
                           std::vector<Match>& room) {
    room.resize(depth + 1);
    const uint32_t count = f.collect(buf, pos, maxLen, end, depth, room.data());
    return {room.begin(), room.begin() + count};
}

// Both lists name the same nearest match for every length from 4 up.
void expectSameFrom4(const std::vector<Match>& got, const std::vector<Match>& want,
                     uint32_t maxLen) {
    for (uint32_t len = 4; len <= maxLen; ++len) {
        ASSERT_EQ(listedOf(got, len), listedOf(want, len)) << "length " << len;
        if (listedOf(want, len) == 0) break;
    }
}

TEST(BinaryTreeMatchFinder, UnlimitedSearchFindsTheNearestMatchOfEveryLength) {
    for (const auto& in : inputs()) {
        SCOPED_TRACE(in.name);
        const auto buf = padded(in.bytes);
        const auto n = static_cast<uint32_t>(in.bytes.size());
        BinaryTreeMatchFinder f(kWindowBits, kLongest, n, n);
        std::vector<Match> room;
        for (uint32_t pos = 0; pos + 3 <= n; ++pos) {
            // Lengths cut short now and then, as at the end of a parsed chunk.
            const uint32_t maxLen = std::min(n - pos, pos % 97 == 0 ? 5 : kLongest);
            const auto list = collect(f, buf.data(), pos, maxLen, n, n, room);
            SCOPED_TRACE(pos);
            expectReal(list, buf.data(), pos, maxLen);
            expectSameFrom4(list, everyDistance(buf, pos, maxLen), maxLen);
        }
    }
}

// Shallow walks and a short nice length leave the trees out of order past
// nice bytes, and positions only recorded, with maxLen cut anywhere: the
// matches must still be real (a walk trusting a prefix it never compared
// would list false ones).
TEST(BinaryTreeMatchFinder, LimitedSearchListsOnlyRealMatches) {
    struct Limits {
        uint32_t depth, nice;
    };
    for (const Limits lim : {Limits{1, 3}, Limits{4, 8}, Limits{16, 32}})
        for (const auto& in : inputs()) {
            SCOPED_TRACE(in.name + " depth " + std::to_string(lim.depth));
            const auto buf = padded(in.bytes);
            const auto n = static_cast<uint32_t>(in.bytes.size());
            BinaryTreeMatchFinder f(kWindowBits, lim.nice, lim.depth, n);
            std::vector<Match> room;
            size_t listed = 0;
            for (uint32_t pos = 0; pos + 3 <= n; ++pos) {
                if (pos % 5 == 2) {
                    f.insert(buf.data(), pos, 1, n);
                    continue;
                }
                const uint32_t maxLen = std::min(n - pos, 3 + pos * 7 % kLongest);
                const auto list = collect(f, buf.data(), pos, maxLen, n, lim.depth, room);
                ASSERT_LE(list.size(), lim.depth + 1);
                SCOPED_TRACE(pos);
                expectReal(list, buf.data(), pos, maxLen);
                listed += list.size();
            }
            EXPECT_GT(listed, n / 8);  // not a test of nothing
        }
}

// The encoder slides its buffer by whole windows; what the finder lists after
// a slide is what it lists without one, 4-byte matches and up.
TEST(BinaryTreeMatchFinder, SlidingTheBufferChangesNoMatch) {
    const auto text =
        lzh_test::pseudoText(6 * kWindow, 9, {"slide ", "window ", "buffer ", "\n", "a "});
    const auto n = static_cast<uint32_t>(text.size());
    auto flat = padded(text);
    auto moved = flat;
    BinaryTreeMatchFinder still(kWindowBits, 64, 32), slid(kWindowBits, 64, 32);
    std::vector<Match> room;
    uint32_t shift = 0;
    for (uint32_t pos = 0; pos + 3 <= n; ++pos) {
        if (pos - shift == 3 * kWindow + 100) {
            // As the encoder does: keep at least a window behind pos.
            const uint32_t delta = 2 * kWindow;
            std::memmove(moved.data(), moved.data() + delta, moved.size() - delta);
            slid.slide(delta);
            shift += delta;
        }
        const uint32_t maxLen = std::min(n - pos, kLongest);
        const auto a = collect(still, flat.data(), pos, maxLen, n, 32, room);
        const auto b = collect(slid, moved.data(), pos - shift, maxLen, n - shift, 32, room);
        SCOPED_TRACE(pos);
        expectReal(b, moved.data(), pos - shift, maxLen);
        expectSameFrom4(b, a, maxLen);
    }
}

}  // namespace tree_finder_test
