// lh_encoder.cpp - greedy and lazy parsing over a sliding flat buffer.
//
// The parse loop is a template over the match finder so the search inlines; the
// finder kind is chosen once per stream from the level row.
#include "lzh/encode/lh_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "lzh/encode/bit_writer.h"
#include "lzh/encode/input_window.h"
#include "lzh/encode/lh_block_encoder.h"
#include "lzh/encode/lh_parse_optimal.h"
#include "lzh/encode/match_finder_binary_tree.h"
#include "lzh/encode/match_finder_hash_chain.h"

namespace lzh {
namespace {

using detail::bitBufferSize;
using detail::bufferedBytes;
using detail::endStream;
using detail::InputWindow;
using detail::kLookahead;

// The level rows' depths are for -lh5-'s 8 KiB window. A larger window holds
// more positions of every hash, and the better match is deeper in the chain:
// -lh6- searches twice and -lh7- three times as deep.
constexpr uint32_t depthScale(int dictBits) {
    return 1 + static_cast<uint32_t>(std::max(dictBits - 13, 0)) * 2 / 3;
}
static_assert(depthScale(13) == 1 && depthScale(15) == 2 && depthScale(16) == 3);

// Whether a match found one byte later is worth a literal now: longer, and
// not by so little that its farther position costs more than the length gains
// (a length step against a doubling of the distance, about a bit each).
inline bool betterLater(const Match& now, const Match& later) {
    const int gain = 4 * (static_cast<int>(later.length) - static_cast<int>(now.length)) +
                     static_cast<int>(std::bit_width(now.distance)) -
                     static_cast<int>(std::bit_width(later.distance));
    return later.length > now.length && gain > 2;
}

template <class Finder>
Expected<EncodeResult> parse(const LhParams& params, const EncoderLevel& level, Finder& finder,
                             ByteSource& in, ByteSink& out, const ProgressFn& progress,
                             const InputShape& shape) {
    const uint32_t window = 1u << params.dictBits;
    InputWindow input(window, progress, bufferedBytes(shape));
    input.prime(shape.history);
    BitWriter bits(out, bitBufferSize(shape));
    LhBlockEncoder block(params, level.blockSize, shape.expectedSize);
    // A match this long is taken at once, without looking one byte further.
    const uint32_t takeAt =
        level.parse == ParseKind::Lazy ? std::min(level.maxLazy, level.niceLength) : kMinMatch;
    const uint32_t scale = depthScale(params.dictBits);
    const uint32_t depth = level.chainDepth * scale;
    const uint32_t lazyDepth = std::max(level.lazyDepth * scale, 1u);

    uint32_t pos = input.filled();
    if (auto s = input.indexHistory(in, pos, finder); !s) return std::move(s).error();
    // A match found at pos - 1 and not yet emitted (lazy parsing only).
    bool pending = false;
    Match held;

    // The match at `start`: emitted, and the positions inside it that are not
    // recorded yet (those from `from` on) recorded.
    auto take = [&](uint32_t start, uint32_t from, const Match& m, const uint8_t* buf) {
        block.match(m.length, m.distance);
        // insert() hashes kMinMatch bytes, so the last two positions have none.
        const uint32_t end = std::min(start + m.length, input.filled() - (kMinMatch - 1));
        if (from < end) finder.insert(buf, from, end - from);
        return start + m.length;
    };

    for (;;) {
        // The common case stays inline: refills happen once per megabyte.
        if (input.filled() - pos < kLookahead && !input.atEnd()) {
            if (auto s = input.refill(in, pos, kLookahead, finder); !s) return std::move(s).error();
        }
        const uint32_t filled = input.filled();
        if (pos >= filled) break;
        const uint8_t* buf = input.data();
        const uint32_t maxLen = std::min<uint32_t>(filled - pos, kMaxMatch);

        if (pending) {
            Match later;
            if (maxLen > held.length)
                later = finder.find(buf, pos, maxLen, held.length, lazyDepth);
            else if (maxLen >= kMinMatch)
                finder.insert(buf, pos);
            if (betterLater(held, later)) {
                block.literal(buf[pos - 1]);
                held = later;
                pending = later.length < takeAt;
                if (!pending)
                    pos = take(pos, pos + 1, held, buf);
                else
                    ++pos;
            } else {
                pos = take(pos - 1, pos + 1, held, buf);
                pending = false;
            }
        } else {
            Match cur;
            if (maxLen >= kMinMatch) cur = finder.find(buf, pos, maxLen, 0, depth);
            if (cur.length < kMinMatch ||
                (cur.length == kMinMatch && cur.distance > level.len3MaxDistance)) {
                block.literal(buf[pos]);
                ++pos;
            } else if (cur.length >= takeAt) {
                pos = take(pos, pos + 1, cur, buf);
            } else {
                pending = true;
                held = cur;
                ++pos;
            }
        }
        if (block.full()) {
            block.step(bits);
            if (bits.failed()) return bits.flush().error();
        }
    }
    block.flushBlock(bits);
    return endStream(bits, input);
}

// The trees list every match length for the optimal parse; the greedy and
// lazy parses want one match, which a chain gives cheaper.
static_assert(std::ranges::all_of(kEncoderLevels, [](const EncoderLevel& row) {
    return (row.finder == MatchFinderKind::BinaryTree) == (row.parse == ParseKind::Optimal);
}));

}  // namespace

Expected<EncodeResult> encodeLh(const LhParams& params, const EncoderLevel& level, ByteSource& in,
                                ByteSink& out, const ProgressFn& progress,
                                const InputShape& shape) {
    switch (level.finder) {
        case MatchFinderKind::HashChain: {
            HashChainMatchFinder finder(params.dictBits, level.niceLength, bufferedBytes(shape));
            return parse(params, level, finder, in, out, progress, shape);
        }
        case MatchFinderKind::BinaryTree: {
            BinaryTreeMatchFinder finder(params.dictBits, level.niceLength, level.lazyDepth,
                                         bufferedBytes(shape));
            return detail::parseOptimal(params, level, finder, in, out, progress, shape);
        }
    }
    return invalidRequest(Fault::UnknownMatchFinder);
}

}  // namespace lzh
