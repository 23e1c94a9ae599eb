// lh_parse_optimal.h - the cost-driven parse used by the higher levels.
//
// Input is taken in chunks. For every position of a chunk the finder lists the
// nearest match of each length; a backward pass then picks, position by
// position, the cheapest way to the chunk's end, pricing literals, lengths and
// positions in bits with the Huffman lengths of the previous chunk; each further
// pass (EncoderLevel::passes) re-parses under the lengths the last parse
// produced (lh_optimal_solver.h). The final parse becomes one block. Inside a
// match of nice length a position is only recorded and offers the match's rest
// at its whole length, which keeps long runs cheap: pricing every length of
// those rests took most of the solver's time. This is what lets a 3-byte
// match 40 KiB back lose to three literals, or a long far match beat two short
// near ones, where a greedy or lazy parse can only compare lengths.
// Internal to lzh/.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "lzh/common/progress.h"
#include "lzh/encode/bit_writer.h"
#include "lzh/encode/encoder.h"
#include "lzh/encode/encoder_levels.h"
#include "lzh/encode/huffman_builder.h"
#include "lzh/encode/input_window.h"
#include "lzh/encode/lh_block_encoder.h"
#include "lzh/encode/lh_optimal_solver.h"

namespace lzh::detail {

// Below this a block's tables cost more than a better parse of it saves.
inline constexpr uint32_t kMinChunk = 1024;
// The block header counts its symbols in 16 bits.
inline constexpr uint32_t kMaxBlockSymbols = 65535;
// Candidates the finder typically lists per position: a reserve, not a limit.
inline constexpr size_t kMatchesPerPosition = 4;

// The bytes the input buffer will hold: history and input (0: unknown).
inline uint64_t bufferedBytes(const InputShape& shape) {
    return shape.expectedSize == 0 ? 0 : shape.expectedSize + shape.history.size();
}

// Bytes the bit writer gathers per write: less for a small input, whose
// output is smaller still.
inline size_t bitBufferSize(const InputShape& shape) {
    constexpr size_t kMost = size_t{1} << 16;
    if (shape.expectedSize == 0 || shape.expectedSize >= kMost) return kMost;
    return std::max<size_t>(static_cast<size_t>(shape.expectedSize), 256);
}

// The end of every parse: the last byte padded out, the last progress report,
// and what the stream came to.
inline Expected<EncodeResult> endStream(BitWriter& bits, InputWindow& input) {
    const uint64_t outputBits = bits.bitsOut();
    if (auto s = bits.flushFinal(); !s) return std::move(s).error();
    if (auto s = input.reportRest(); !s) return std::move(s).error();
    EncodeResult r;
    r.inputBytes = input.total();
    r.outputBytes = bits.bytesOut();
    r.outputBits = outputBits;
    r.crc = input.crc();
    return r;
}

template <class Finder>
Expected<EncodeResult> parseOptimal(const LhParams& params, const EncoderLevel& level,
                                    Finder& finder, ByteSource& in, ByteSink& out,
                                    const ProgressFn& progress, const InputShape& shape) {
    const uint32_t window = 1u << params.dictBits;
    // At most half the read-ahead, so that a chunk and its lookahead are in
    // memory, and no more symbols than one block may count.
    const uint32_t chunk = std::clamp<uint32_t>(level.blockSize, kMinChunk,
                                                std::min(kReadAhead / 2, kMaxBlockSymbols));
    const int np = params.np;
    InputWindow input(window, progress, bufferedBytes(shape));
    input.prime(shape.history);
    BitWriter bits(out, bitBufferSize(shape));
    LhBlockEncoder block(params, kMaxBlockSymbols, shape.expectedSize);

    // Sized for the first chunk, grown when a chunk is larger (the input is
    // longer than expected): a small input needs only as much as it holds.
    uint32_t room = shape.expectedSize == 0
                        ? chunk
                        : static_cast<uint32_t>(std::min<uint64_t>(chunk, shape.expectedSize));
    std::vector<Match> matches(size_t{room} * kMatchesPerPosition);
    std::vector<uint32_t> first(room + 1);  // matches of position i: [first[i], first[i+1])
    std::vector<uint16_t> shortest(room);
    std::vector<uint32_t> cost(room + kCostSlack + 1);
    std::vector<uint16_t> choiceLen(room);  // 0: literal
    std::vector<uint32_t> choiceDist(room);
    SymbolPrices prices;
    prices.initial(np);

    uint32_t pos = input.filled();
    if (auto s = input.indexHistory(in, pos, finder); !s) return std::move(s).error();
    for (;;) {
        if (auto s = input.refill(in, pos, chunk + kLookahead, finder); !s)
            return std::move(s).error();
        const uint32_t filled = input.filled();
        if (pos >= filled) break;
        const uint8_t* buf = input.data();
        const uint32_t n = std::min(filled - pos, chunk);
        if (n > room) {
            room = chunk;
            first.resize(room + 1);
            shortest.resize(room);
            cost.resize(room + kCostSlack + 1);
            choiceLen.resize(room);
            choiceDist.resize(room);
        }
        const uint8_t* base = buf + pos;

        // Candidates of every position; a match of nice length is taken as it
        // is and the positions it covers are only recorded. The finder writes
        // into the list, which has room for its most after every position.
        const uint32_t most = level.chainDepth + 1;
        uint32_t listed = 0;
        for (uint32_t i = 0; i < n;) {
            first[i] = listed;
            shortest[i] = kMinMatch;
            const uint32_t p = pos + i;
            const uint32_t maxLen = std::min<uint32_t>(n - i, kMaxMatch);
            ++i;
            if (maxLen < kMinMatch) {
                if (p + kMinMatch <= filled) finder.insert(buf, p, 1, filled);
                continue;
            }
            if (matches.size() < listed + most) matches.resize(2 * (listed + most));
            Match* const found = matches.data() + listed;
            const uint32_t cnt = finder.collect(buf, p, maxLen, filled, level.chainDepth, found);
            listed += cnt;
            if (cnt == 0 || found[cnt - 1].length < level.niceLength) continue;
            // Inside the match only its rest is offered, at its whole length.
            const Match longest = found[cnt - 1];
            const uint32_t end = i - 1 + longest.length;
            if (matches.size() < listed + longest.length)
                matches.resize(2 * (listed + longest.length));
            for (uint32_t left = longest.length - 1; i < end; ++i, --left) {
                first[i] = listed;
                shortest[i] = static_cast<uint16_t>(std::max<uint32_t>(left, kMinMatch));
                if (left >= kMinMatch) matches[listed++] = {left, longest.distance};
                if (pos + i + kMinMatch <= filled) finder.insert(buf, pos + i, 1, filled);
            }
        }
        first[n] = listed;

        // Parse under the previous chunk's prices, then learn this chunk's own
        // prices from the result (for the next chunk, and for further passes).
        for (uint32_t pass = 0; pass < std::max<uint32_t>(level.passes, 1); ++pass) {
            solveChunk(prices, base, n, {matches.data(), first.data(), shortest.data()},
                       cost.data(), choiceLen.data(), choiceDist.data());
            std::array<uint32_t, kNC> cFreq{};
            std::array<uint32_t, kMaxPositionCodes> pFreq{};
            for (uint32_t i = 0; i < n;) {
                if (choiceLen[i] == 0) {
                    ++cFreq[base[i]];
                    ++i;
                } else {
                    ++cFreq[lengthSymbol(choiceLen[i])];
                    ++pFreq[positionCode(choiceDist[i] - 1)];
                    i += choiceLen[i];
                }
            }
            prices.fromFrequencies(cFreq.data(), pFreq.data(), np);
        }
        block.reserve(n);  // at most one symbol per byte
        for (uint32_t i = 0; i < n;) {
            if (choiceLen[i] == 0) {
                block.literal(base[i]);
                ++i;
            } else {
                block.match(choiceLen[i], choiceDist[i]);
                i += choiceLen[i];
            }
        }
        block.flushBlock(bits);
        if (bits.failed()) return bits.flush().error();
        pos += n;
    }
    return endStream(bits, input);
}

}  // namespace lzh::detail
