// lh_encoder.cpp - greedy and lazy parsing over a sliding flat buffer.
//
// The parse loop is a template over the match finder so the search inlines; the
// finder kind is chosen once per stream from the level row.
#include "lzh/encode/lh_encoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "lzh/encode/bit_writer.h"
#include "lzh/encode/input_window.h"
#include "lzh/encode/lh_block_encoder.h"
#include "lzh/encode/lh_parse_optimal.h"
#include "lzh/encode/match_finder_hash_chain.h"

namespace lzh {
namespace {

using detail::bitBufferSize;
using detail::bufferedBytes;
using detail::endStream;
using detail::InputWindow;
using detail::kLookahead;

// A lazy parse that already holds a good match searches a quarter as deep for a
// better one at the next position (as zlib does): it seldom finds one.
constexpr uint32_t kGoodMatchDepthDivisor = 4;

template <class Finder>
Expected<EncodeResult> parse(const LhParams& params, const EncoderLevel& level, Finder& finder,
                             ByteSource& in, ByteSink& out, const ProgressFn& progress,
                             const InputShape& shape) {
    const uint32_t window = 1u << params.dictBits;
    InputWindow input(window, progress, bufferedBytes(shape));
    input.prime(shape.history);
    BitWriter bits(out, bitBufferSize(shape));
    LhBlockEncoder block(params, level.blockSize, shape.expectedSize);
    const bool lazy = level.parse == ParseKind::Lazy;

    uint32_t pos = input.filled();
    if (auto s = input.indexHistory(in, pos, finder); !s) return std::move(s).error();
    // A match found at pos - 1 and not yet emitted (lazy parsing only).
    bool pending = false;
    Match prev;

    auto emitMatchRest = [&](uint32_t start, uint32_t length, const uint8_t* buf) {
        // Positions inside a match are searchable later; pos itself is already in.
        // insert() hashes kMinMatch bytes, so the last two positions have none.
        const uint32_t end = std::min(start + length, input.filled() - (kMinMatch - 1));
        for (uint32_t p = pos + 1; p < end; ++p) finder.insert(buf, p);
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

        Match cur;
        if (maxLen >= kMinMatch) {
            if (!pending || prev.length < level.maxLazy) {
                uint32_t depth = level.chainDepth;
                if (pending && prev.length >= level.goodLength)
                    depth = std::max(depth / kGoodMatchDepthDivisor, 1u);
                cur = finder.find(buf, pos, maxLen, pending ? prev.length : 0, depth);
                if (cur.length == kMinMatch && cur.distance > level.len3MaxDistance) cur = {};
            } else {
                finder.insert(buf, pos);
            }
        }

        if (!lazy) {
            if (cur.length >= kMinMatch) {
                block.match(cur.length, cur.distance);
                emitMatchRest(pos, cur.length, buf);
                pos += cur.length;
            } else {
                block.literal(buf[pos]);
                ++pos;
            }
        } else if (pending && prev.length >= kMinMatch && cur.length <= prev.length) {
            block.match(prev.length, prev.distance);
            emitMatchRest(pos - 1, prev.length, buf);
            pos += prev.length - 1;
            pending = false;
        } else {
            if (pending) block.literal(buf[pos - 1]);
            pending = true;
            prev = cur;
            ++pos;
        }
        if (block.full()) {
            block.step(bits);
            if (bits.failed()) return bits.flush().error();
        }
    }
    if (pending) block.literal(input.data()[pos - 1]);
    block.flushBlock(bits);
    return endStream(bits, input);
}

}  // namespace

Expected<EncodeResult> encodeLh(const LhParams& params, const EncoderLevel& level, ByteSource& in,
                                ByteSink& out, const ProgressFn& progress,
                                const InputShape& shape) {
    switch (level.finder) {
        case MatchFinderKind::HashChain: {
            HashChainMatchFinder finder(params.dictBits, level.niceLength, bufferedBytes(shape));
            if (level.parse == ParseKind::Optimal)
                return detail::parseOptimal(params, level, finder, in, out, progress, shape);
            return parse(params, level, finder, in, out, progress, shape);
        }
    }
    return invalidRequest(Fault::UnknownMatchFinder);
}

}  // namespace lzh
