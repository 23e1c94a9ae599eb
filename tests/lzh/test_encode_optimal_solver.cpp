// test_encode_optimal_solver.cpp - the optimal parse's backward pass against
// the plain recurrence it computes: at every position the least cost over a
// literal and every offered length of every match, and a choice that is one
// of those options and costs what it says. The solver prices lengths in groups
// that run past a match's length and past the chunk's end, which a wrong mask
// or a short table would turn into options that do not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lzh/encode/lh_optimal_solver.h"
#include "test_bytes.h"

namespace optimal_solver_test {

using lzh::Match;
using lzh::detail::SymbolPrices;

struct Chunk {
    std::vector<uint8_t> bytes;
    std::vector<Match> matches;
    std::vector<uint32_t> first;
    std::vector<uint16_t> shortest;
};

// Matches of growing length and distance at most positions, some only a long
// match's rest offered at its whole length, with lengths up to the chunk's
// end and the format's longest.
Chunk randomChunk(uint32_t n, uint32_t seed) {
    const auto noise = lzh_test::randomBytes(size_t{n} * 8, seed);
    size_t r = 0;
    auto next = [&] { return noise[r++ % noise.size()]; };
    Chunk c;
    c.bytes = lzh_test::randomBytes(n, seed + 1);
    for (uint32_t i = 0; i < n; ++i) {
        c.first.push_back(static_cast<uint32_t>(c.matches.size()));
        c.shortest.push_back(lzh::kMinMatch);
        const uint32_t most = std::min<uint32_t>(n - i, lzh::kMaxMatch);
        if (most < lzh::kMinMatch || next() % 4 == 0) continue;
        if (next() % 5 == 0) {
            const uint32_t rest = std::min<uint32_t>(most, lzh::kMinMatch + next() % 200);
            c.matches.push_back({rest, 1u + next() * 200u});
            c.shortest.back() = static_cast<uint16_t>(rest);
            continue;
        }
        uint32_t len = 2, dist = 0;
        for (int k = next() % 4; k >= 0 && len < most; --k) {
            // Mostly short steps; now and then a long one, to the longest.
            len = std::min(most, len + (next() % 8 == 0 ? 1u + next() : 1u + next() % 6));
            dist += 1 + next() * 100u;
            c.matches.push_back({len, dist});
        }
    }
    c.first.push_back(static_cast<uint32_t>(c.matches.size()));
    return c;
}

SymbolPrices randomPrices(uint32_t seed) {
    const auto noise = lzh_test::randomBytes(1024, seed);
    SymbolPrices p;
    for (int i = 0; i < lzh::kNC; ++i) p.c[i] = 1 + noise[i] % 18;
    for (int i = 0; i < lzh::kMaxPositionCodes; ++i)
        p.p[i] = 1 + noise[600 + i] % 8 + lzh::positionExtraBits(static_cast<uint32_t>(i));
    return p;
}

uint32_t matchBits(const SymbolPrices& p, uint32_t len, uint32_t dist) {
    return p.c[lzh::lengthSymbol(len)] + p.p[lzh::positionCode(dist - 1)];
}

TEST(OptimalSolver, CostsAreTheLeastOfEveryOfferedOption) {
    for (uint32_t n : {1u, 3u, 7u, 300u, 4096u})
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
            const Chunk c = randomChunk(n, seed);
            const SymbolPrices prices = randomPrices(seed + 10);
            std::vector<uint32_t> cost(n + lzh::detail::kCostSlack + 1, 0);
            std::vector<uint16_t> len(n);
            std::vector<uint32_t> dist(n);
            lzh::detail::solveChunk(prices, c.bytes.data(), n,
                                    {c.matches.data(), c.first.data(), c.shortest.data()},
                                    cost.data(), len.data(), dist.data());

            std::vector<uint32_t> want(n + 1, 0);
            for (uint32_t i = n; i-- > 0;) {
                uint32_t best = prices.c[c.bytes[i]] + want[i + 1];
                uint32_t from = c.shortest[i];
                for (uint32_t k = c.first[i]; k < c.first[i + 1]; ++k) {
                    const Match m = c.matches[k];
                    for (uint32_t l = from; l <= m.length; ++l)
                        best = std::min(best, matchBits(prices, l, m.distance) + want[i + l]);
                    from = std::max(from, m.length + 1);
                }
                want[i] = best;
                SCOPED_TRACE(i);
                ASSERT_EQ(cost[i], best);
                if (len[i] == 0) {
                    ASSERT_EQ(cost[i], prices.c[c.bytes[i]] + want[i + 1]);
                    continue;
                }
                // The choice is an offered length of the first match that long.
                ASSERT_GE(len[i], c.shortest[i]);
                uint32_t k = c.first[i];
                while (k < c.first[i + 1] && c.matches[k].length < len[i]) ++k;
                ASSERT_LT(k, c.first[i + 1]);
                ASSERT_EQ(dist[i], c.matches[k].distance);
                ASSERT_EQ(cost[i], matchBits(prices, len[i], dist[i]) + want[i + len[i]]);
            }
        }
}

}  // namespace optimal_solver_test
