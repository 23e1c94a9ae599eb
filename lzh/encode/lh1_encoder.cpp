// lh1_encoder.cpp - the greedy and lazy -lh1- parses, and the choice of parse.
//
// The greedy and lazy parses are the ones lh_encoder.cpp runs for -lh5-..-lh7-,
// cut to -lh1-'s 60-byte matches. One thing differs: a 3-byte match that
// costs more bits than its three bytes as literals is not taken, and the
// coder knows both costs exactly.
#include "lzh/encode/lh1_encoder.h"

#include <algorithm>
#include <string>

#include "lzh/encode/bit_writer.h"
#include "lzh/encode/input_window.h"
#include "lzh/encode/lh1_coder.h"
#include "lzh/encode/lh1_levels.h"
#include "lzh/encode/lh1_parse_optimal.h"
#include "lzh/encode/lh_parse_optimal.h"
#include "lzh/encode/match_finder_hash_chain.h"

namespace lzh {
namespace {

using detail::InputWindow;
using detail::kLookahead;
using detail::Lh1Coder;
using detail::Lh1Level;

// A lazy parse that already holds a good match searches a quarter as deep for
// a better one at the next position.
constexpr uint32_t kGoodMatchDepthDivisor = 4;

Status parseGreedyOrLazy(const Lh1Level& row, HashChainMatchFinder& finder, InputWindow& input,
                         ByteSource& in, BitWriter& bits, Lh1Coder& coder) {
    const bool lazy = row.parse == ParseKind::Lazy;
    uint32_t pos = 0;
    // A match found at pos - 1 and not yet emitted (lazy parsing only).
    bool pending = false;
    Match prev;

    auto indexMatchRest = [&](uint32_t start, uint32_t length, const uint8_t* buf) {
        // Positions inside a match are searchable later; pos itself is already in.
        // insert() hashes kMinMatch bytes, so the last two positions have none.
        const uint32_t end = std::min(start + length, input.filled() - (kMinMatch - 1));
        for (uint32_t p = pos + 1; p < end; ++p) finder.insert(buf, p);
    };

    for (;;) {
        if (input.filled() - pos < kLookahead && !input.atEnd()) {
            if (auto s = input.refill(in, pos, kLookahead, finder); !s) return s;
        }
        const uint32_t filled = input.filled();
        if (pos >= filled) break;
        const uint8_t* buf = input.data();
        const uint32_t maxLen = std::min(filled - pos, kLh1MaxMatch);

        Match cur;
        if (maxLen >= kMinMatch) {
            if (!pending || prev.length < row.maxLazy) {
                uint32_t depth = row.chainDepth;
                if (pending && prev.length >= row.goodLength)
                    depth = std::max(depth / kGoodMatchDepthDivisor, 1u);
                cur = finder.find(buf, pos, maxLen, pending ? prev.length : 0, depth);
                if (cur.length == kMinMatch &&
                    !coder.matchPays(buf + pos, cur.length, cur.distance))
                    cur = {};
            } else {
                finder.insert(buf, pos);
            }
        }

        if (!lazy) {
            if (cur.length >= kMinMatch) {
                coder.match(cur.length, cur.distance);
                indexMatchRest(pos, cur.length, buf);
                pos += cur.length;
            } else {
                coder.literal(buf[pos]);
                ++pos;
            }
        } else if (pending && prev.length >= kMinMatch && cur.length <= prev.length) {
            coder.match(prev.length, prev.distance);
            indexMatchRest(pos - 1, prev.length, buf);
            pos += prev.length - 1;
            pending = false;
        } else {
            if (pending) coder.literal(buf[pos - 1]);
            pending = true;
            prev = cur;
            ++pos;
        }
        if (bits.failed()) return bits.flush();
    }
    if (pending) coder.literal(input.data()[pos - 1]);
    return {};
}

}  // namespace

Expected<EncodeResult> encodeLh1(int level, ByteSource& in, ByteSink& out,
                                 const ProgressFn& progress, const InputShape& shape) {
    if (!shape.history.empty())
        return invalidRequest(Fault::MethodNotInParts, {}, std::string(methodId(Method::Lh1)));
    const Lh1Level& row = detail::lh1Level(level);
    const uint64_t buffered = detail::bufferedBytes(shape);
    HashChainMatchFinder finder(kLh1WindowBits, row.niceLength, buffered);
    InputWindow input(1u << kLh1WindowBits, progress, buffered);
    BitWriter bits(out, detail::bitBufferSize(shape));
    Lh1Coder coder(bits);
    const Status parsed =
        row.parse == ParseKind::Optimal
            ? detail::parseLh1Optimal(row, finder, input, in, bits, coder, shape.expectedSize)
            : parseGreedyOrLazy(row, finder, input, in, bits, coder);
    if (!parsed) return parsed.error();
    return detail::endStream(bits, input);
}

}  // namespace lzh
