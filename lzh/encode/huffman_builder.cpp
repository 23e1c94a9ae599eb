// huffman_builder.cpp - Huffman lengths by the two-queue method, limited to
// maxLength by moving leaves up the tree in a way that keeps the code complete.
#include "lzh/encode/huffman_builder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

namespace lzh {
namespace {

constexpr int kMaxSymbols = 512;
constexpr int kMaxDepth = 64;

struct Leaf {
    uint32_t freq;
    uint16_t symbol;
};

}  // namespace

int buildHuffmanLengths(std::span<const uint32_t> freq, int maxLength, std::span<uint8_t> lengths) {
    assert(freq.size() <= kMaxSymbols && lengths.size() >= freq.size());
    std::fill(lengths.begin(), lengths.end(), uint8_t{0});

    std::array<Leaf, kMaxSymbols> leaves;
    int n = 0;
    for (size_t i = 0; i < freq.size(); ++i)
        if (freq[i] != 0) leaves[n++] = {freq[i], static_cast<uint16_t>(i)};
    if (n < 2) return n;

    // Ascending frequency; ties by symbol so the result is deterministic.
    std::sort(leaves.begin(), leaves.begin() + n, [](const Leaf& a, const Leaf& b) {
        return a.freq != b.freq ? a.freq < b.freq : a.symbol < b.symbol;
    });

    // Two-queue construction: leaves are already sorted, and internal nodes are
    // created in non-decreasing weight order, so each step takes the two
    // smallest heads. parent[] records the tree for the depth pass.
    std::array<uint64_t, kMaxSymbols> nodeWeight;
    std::array<int, 2 * kMaxSymbols> parent;  // leaves 0..n-1, nodes n..2n-2
    int leafHead = 0, nodeHead = 0, nodeCount = 0;
    auto takeSmallest = [&]() -> int {
        if (leafHead < n &&
            (nodeHead >= nodeCount || leaves[leafHead].freq <= nodeWeight[nodeHead]))
            return leafHead++;
        return n + nodeHead++;
    };
    auto weightOf = [&](int id) -> uint64_t {
        return id < n ? leaves[id].freq : nodeWeight[id - n];
    };
    for (int k = 0; k < n - 1; ++k) {
        int a = takeSmallest();
        int b = takeSmallest();
        nodeWeight[nodeCount] = weightOf(a) + weightOf(b);
        parent[a] = n + nodeCount;
        parent[b] = n + nodeCount;
        ++nodeCount;
    }

    // Depths: the root is the last node; parents always have larger ids.
    std::array<int, 2 * kMaxSymbols> depth;
    const int root = n + nodeCount - 1;
    depth[root] = 0;
    for (int id = root - 1; id >= 0; --id) depth[id] = depth[parent[id]] + 1;

    std::array<int, kMaxDepth + 1> count{};
    int deepest = 0;
    for (int i = 0; i < n; ++i) {
        int d = std::min(depth[i], kMaxDepth);
        ++count[d];
        deepest = std::max(deepest, d);
    }

    // Limit: take two sibling leaves from the deepest level, put one in their
    // parent's place and hang the other, with a former leaf, below the deepest
    // shorter leaf. Each move leaves sum(2^-len) unchanged, so the code stays
    // complete.
    for (int d = deepest; d > maxLength; --d) {
        while (count[d] > 0) {
            int j = d - 2;
            while (count[j] == 0) --j;
            count[d] -= 2;
            count[d - 1] += 1;
            count[j + 1] += 2;
            count[j] -= 1;
        }
    }

    // Shortest lengths to the most frequent symbols.
    int i = n - 1;
    for (int len = 1; len <= maxLength; ++len)
        for (int c = count[len]; c > 0; --c)
            lengths[leaves[i--].symbol] = static_cast<uint8_t>(len);
    assert(i == -1);
    return n;
}

}  // namespace lzh
