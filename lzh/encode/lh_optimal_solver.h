// lh_optimal_solver.h - the backward pass of the optimal parse: the cheapest
// way from every position of a chunk to its end, in bits under the prices of
// the symbols, from the matches the finder listed.
//
// Most of the parse's time goes to pricing every length of every match, so a
// position's lengths are priced four at a time where SSE2 is there (every
// x86-64). Each length's key is its whole cost shifted left past the length,
// which it carries in its low bits: the least key is the cheapest length, the
// shortest of equal cost, and its match is the first one that long. Keys of a
// chunk stay below 2^30 (65,535 bytes at under 2^5 bits a byte, shifted by
// 9), so the signed compares of SSE2 order them.
// Internal to lzh/.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lzh/encode/huffman_builder.h"
#include "lzh/encode/match_finder_hash_chain.h"
#include "lzh/format/lh_format.h"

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
// Lengths priced at once; the tables below have room for a group that starts
// at the longest length.
inline constexpr uint32_t kLengthGroup = 4;
// Positions the cost table holds past a chunk's end, read by a group and then
// ignored.
inline constexpr uint32_t kCostSlack = kMaxMatch + kLengthGroup;

// Bit prices of every symbol, from code lengths.
struct SymbolPrices {
    std::array<uint32_t, kNC + kLengthGroup> c{};  // literal / length symbols
    std::array<uint32_t, kMaxPositionCodes> p{};   // position code + its extra bits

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

// A chunk's candidates: position i's matches are matches[first[i] ..
// first[i + 1]), by growing length, and lengths below shortest[i] are not
// offered (the inside of a long match offers only its rest).
struct ChunkMatches {
    const Match* matches;
    const uint32_t* first;
    const uint16_t* shortest;
};

// Fills cost[0..n] (cost must hold n + kCostSlack + 1 entries) and the choice
// at every position: choiceLen 0 for a literal, else the match.
inline void solveChunk(const SymbolPrices& prices, const uint8_t* base, uint32_t n,
                       const ChunkMatches& in, uint32_t* cost, uint16_t* choiceLen,
                       uint32_t* choiceDist) {
    constexpr uint32_t kLenMask = (1u << kLengthKeyBits) - 1;
    const uint32_t* lengthPrice = prices.c.data() + lengthSymbol(0);
    cost[n] = 0;
    for (uint32_t i = n; i-- > 0;) {
        const uint32_t literal = prices.c[base[i]] + cost[i + 1];
        const uint32_t* after = cost + i;
        const uint32_t begin = in.first[i], end = in.first[i + 1];
        uint32_t len = in.shortest[i];
#if defined(__SSE2__)
        __m128i low = _mm_set1_epi32(INT32_MAX);
        const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
        for (uint32_t k = begin; k < end; ++k) {
            const Match m = in.matches[k];
            const __m128i position =
                _mm_set1_epi32(static_cast<int>(prices.p[positionCode(m.distance - 1)]));
            const __m128i past = _mm_set1_epi32(static_cast<int>(m.length + 1));
            for (uint32_t l = len; l <= m.length; l += kLengthGroup) {
                const __m128i lens = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(l)), lanes);
                const __m128i bits = _mm_add_epi32(
                    _mm_add_epi32(
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(lengthPrice + l)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(after + l))),
                    position);
                const __m128i key = _mm_or_si128(_mm_slli_epi32(bits, kLengthKeyBits), lens);
                // Lanes past the match's length (and keys not below low) keep low.
                const __m128i take =
                    _mm_and_si128(_mm_cmplt_epi32(lens, past), _mm_cmplt_epi32(key, low));
                low = _mm_or_si128(_mm_and_si128(take, key), _mm_andnot_si128(take, low));
            }
            len = std::max(len, m.length + 1);
        }
        auto lesser = [](__m128i a, __m128i b) {
            const __m128i lt = _mm_cmplt_epi32(a, b);
            return _mm_or_si128(_mm_and_si128(lt, a), _mm_andnot_si128(lt, b));
        };
        low = lesser(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(1, 0, 3, 2)));
        low = lesser(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
        const auto key = static_cast<uint32_t>(_mm_cvtsi128_si32(low));
#else
        uint32_t key = UINT32_MAX;
        for (uint32_t k = begin; k < end; ++k) {
            const Match m = in.matches[k];
            const uint32_t position = prices.p[positionCode(m.distance - 1)];
            for (; len <= m.length; ++len)
                key = std::min(key,
                               (lengthPrice[len] + after[len] + position) << kLengthKeyBits | len);
        }
#endif
        if ((key >> kLengthKeyBits) < literal) {
            const uint32_t best = key & kLenMask;
            uint32_t k = begin;
            while (in.matches[k].length < best) ++k;
            cost[i] = key >> kLengthKeyBits;
            choiceLen[i] = static_cast<uint16_t>(best);
            choiceDist[i] = in.matches[k].distance;
        } else {
            cost[i] = literal;
            choiceLen[i] = 0;
            choiceDist[i] = 0;
        }
    }
}

}  // namespace lzh::detail
