// lh_parse_optimal.h - the cost-driven parse used by the higher levels.
//
// Input is taken in chunks. For every position of a chunk the finder lists the
// nearest match of each length; a backward pass then picks, position by
// position, the cheapest way to the chunk's end, pricing literals, lengths and
// positions in bits with the Huffman lengths of the previous chunk; each further
// pass (EncoderLevel::passes) re-parses under the lengths the last parse
// produced. The final parse becomes one block. Inside a match of nice length
// only the match's own tail is offered, which keeps long runs cheap. This is what lets a 3-byte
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

namespace lzh::detail {

// Prices before any block has been seen, near what typical text costs: a byte
// as if stored, short lengths (the common ones) as cheap, longer ones dearer,
// and a position code about 4 bits before its extra bits.
inline constexpr uint32_t kGuessLiteralBits = 8;
inline constexpr int kGuessShortLengths = 16;
inline constexpr uint32_t kGuessShortLengthBits = 8;
inline constexpr uint32_t kGuessLongLengthBits = 11;
inline constexpr uint32_t kGuessPositionCodeBits = 4;
// An unused symbol would get a code longer than every used one: a bit more
// for a position code, two for the larger literal/length table, whose tree
// deepens sooner.
inline constexpr uint32_t kUnusedLengthSymbolExtra = 2;
inline constexpr uint32_t kUnusedPositionCodeExtra = 1;

// The solver keys a cost with its length in these low bits (lengths <= 256).
inline constexpr uint32_t kLengthKeyBits = 9;

// Below this a block's tables cost more than a better parse of it saves.
inline constexpr uint32_t kMinChunk = 1024;
// The block header counts its symbols in 16 bits.
inline constexpr uint32_t kMaxBlockSymbols = 65535;
// Candidates the finder typically lists per position: a reserve, not a limit.
inline constexpr size_t kMatchesPerPosition = 4;

// Bit prices of every symbol, from code lengths.
struct SymbolPrices {
    std::array<uint32_t, kNC> c{};                // literal / length symbols
    std::array<uint32_t, kMaxPositionCodes> p{};  // position code + its extra bits

    // A first guess before any block has been seen.
    void initial(int np) {
        for (int i = 0; i < kFirstLengthSymbol; ++i) c[i] = kGuessLiteralBits;
        for (int i = kFirstLengthSymbol; i < kNC; ++i)
            c[i] = i < kFirstLengthSymbol + kGuessShortLengths ? kGuessShortLengthBits
                                                               : kGuessLongLengthBits;
        for (int i = 0; i < np; ++i)
            p[i] = kGuessPositionCodeBits + positionExtraBits(static_cast<uint32_t>(i));
    }

    // Unused symbols get a price a little above the longest code, so that a
    // parse can still choose them when they save enough.
    void fromFrequencies(const uint32_t* cFreq, const uint32_t* pFreq, int np) {
        std::array<uint8_t, kNC> cLen{};
        std::array<uint8_t, kMaxPositionCodes> pLen{};
        buildHuffmanLengths(std::span(cFreq, kNC), kMaxCodeLength, cLen);
        buildHuffmanLengths(std::span(pFreq, np), kMaxCodeLength, std::span(pLen.data(), np));
        uint32_t cMax = 1, pMax = 1;
        for (auto l : cLen) cMax = std::max<uint32_t>(cMax, l);
        for (int i = 0; i < np; ++i) pMax = std::max<uint32_t>(pMax, pLen[i]);
        for (int i = 0; i < kNC; ++i) c[i] = cLen[i] ? cLen[i] : cMax + kUnusedLengthSymbolExtra;
        for (int i = 0; i < np; ++i)
            p[i] = (pLen[i] ? pLen[i] : pMax + kUnusedPositionCodeExtra) +
                   positionExtraBits(static_cast<uint32_t>(i));
    }
};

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
    std::vector<Match> matches;
    matches.reserve(size_t{room} * kMatchesPerPosition);
    std::vector<uint32_t> first(room + 1);  // matches of position i: [first[i], first[i+1])
    std::vector<uint32_t> cost(room + 1);
    std::vector<uint16_t> choiceLen(room);  // 0: literal
    std::vector<uint32_t> choiceDist(room);
    std::vector<Match> found(level.chainDepth + 2);  // collect() stores up to depth + 1
    SymbolPrices prices;
    prices.initial(np);

    auto solve = [&](const uint8_t* base, uint32_t n) {
        cost[n] = 0;
        for (uint32_t i = n; i-- > 0;) {
            uint32_t best = prices.c[base[i]] + cost[i + 1];
            uint32_t bestLen = 0, bestDist = 0;
            uint32_t len = kMinMatch;
            const uint32_t* lengthPrice = prices.c.data() + lengthSymbol(0);
            const uint32_t* after = cost.data() + i;
            for (uint32_t k = first[i]; k < first[i + 1]; ++k) {
                const Match m = matches[k];
                // The cheapest length this match adds, as the least of
                // cost << 9 | length (the shortest of equal cost): a minimum
                // without a branch per length, where the processor could only
                // guess which length wins.
                uint32_t low = UINT32_MAX;
                for (; len <= m.length; ++len)
                    low = std::min(low, (lengthPrice[len] + after[len]) << kLengthKeyBits | len);
                const uint32_t c = (low >> kLengthKeyBits) + prices.p[positionCode(m.distance - 1)];
                if (c < best) {
                    best = c;
                    bestLen = low & ((1u << kLengthKeyBits) - 1);
                    bestDist = m.distance;
                }
            }
            cost[i] = best;
            choiceLen[i] = static_cast<uint16_t>(bestLen);
            choiceDist[i] = bestDist;
        }
    };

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
            cost.resize(room + 1);
            choiceLen.resize(room);
            choiceDist.resize(room);
        }
        const uint8_t* base = buf + pos;

        // Candidates of every position; a match of nice length is taken as it
        // is and the positions it covers are only recorded.
        matches.clear();
        for (uint32_t i = 0; i < n;) {
            first[i] = static_cast<uint32_t>(matches.size());
            const uint32_t p = pos + i;
            const uint32_t maxLen = std::min<uint32_t>(n - i, kMaxMatch);
            if (maxLen < kMinMatch) {
                ++i;
                continue;
            }
            const uint32_t cnt = finder.collect(buf, p, maxLen, level.chainDepth, found.data());
            matches.insert(matches.end(), found.begin(), found.begin() + cnt);
            ++i;
            if (cnt > 0 && found[cnt - 1].length >= level.niceLength) {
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

        // Parse under the previous chunk's prices, then learn this chunk's own
        // prices from the result (for the next chunk, and for further passes).
        for (uint32_t pass = 0; pass < std::max<uint32_t>(level.passes, 1); ++pass) {
            solve(base, n);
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
