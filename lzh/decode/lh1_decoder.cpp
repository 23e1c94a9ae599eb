// lh1_decoder.cpp - -lh1-: literals and lengths through an adaptive Huffman tree,
// distances as a fixed 6-bit-prefix code plus 6 raw bits.
//
// The tree is the classic frequency-ordered one: after each symbol its leaf's
// weight grows and nodes swap to keep weights sorted; when the root reaches
// kMaxFreq all weights are halved and the tree rebuilt. Encoder and decoder
// must do this identically, so the update order below is the format.
#include "lzh/decode/lh1_decoder.h"

#include <array>
#include <memory>

#include "lzh/decode/flat_decode.h"
#include "lzh/decode/huffman_table.h"
#include "lzh/format/lh_format.h"

namespace lzh {
namespace {

constexpr int kWindowBits = 12;
constexpr int kMaxLen = 60;
constexpr int kThreshold = 3;
constexpr int kSymbols = kFirstLengthSymbol + kMaxLen - kThreshold + 1;  // 314
constexpr int kNodes = kSymbols * 2 - 1;                                 // 627
constexpr int kRoot = kNodes - 1;
constexpr unsigned kMaxFreq = 0x8000;

class AdaptiveHuffman {
  public:
    AdaptiveHuffman() {
        for (int i = 0; i < kSymbols; ++i) {
            freq_[i] = 1;
            son_[i] = static_cast<uint16_t>(i + kNodes);
            parent_[i + kNodes] = static_cast<uint16_t>(i);
        }
        for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
            freq_[j] = freq_[i] + freq_[i + 1];
            son_[j] = static_cast<uint16_t>(i);
            parent_[i] = parent_[i + 1] = static_cast<uint16_t>(j);
        }
        freq_[kNodes] = 0xFFFF;  // sentinel that stops the swap search
        parent_[kRoot] = 0;
    }

    // The tree is at most a few hundred levels deep; each step takes one bit.
    int decode(BitReader& br) {
        unsigned c = son_[kRoot];
        while (c < static_cast<unsigned>(kNodes)) {
            br.refill();
            c = son_[c + br.take(1)];
        }
        int sym = static_cast<int>(c) - kNodes;
        update(sym);
        return sym;
    }

  private:
    void rebuild() {
        // Collect the leaves with halved weights, then rebuild the inner nodes.
        int j = 0;
        for (int i = 0; i < kNodes; ++i) {
            if (son_[i] >= kNodes) {
                freq_[j] = (freq_[i] + 1) / 2;
                son_[j] = son_[i];
                ++j;
            }
        }
        for (int i = 0, k = kSymbols; k < kNodes; i += 2, ++k) {
            unsigned f = freq_[i] + freq_[i + 1];
            int at = k - 1;
            while (f < freq_[at]) --at;
            ++at;
            for (int m = k; m > at; --m) {
                freq_[m] = freq_[m - 1];
                son_[m] = son_[m - 1];
            }
            freq_[at] = f;
            son_[at] = static_cast<uint16_t>(i);
        }
        for (int i = 0; i < kNodes; ++i) {
            unsigned s = son_[i];
            if (s >= kNodes) {
                parent_[s] = static_cast<uint16_t>(i);
            } else {
                parent_[s] = parent_[s + 1] = static_cast<uint16_t>(i);
            }
        }
    }

    void update(int sym) {
        if (freq_[kRoot] == kMaxFreq) rebuild();
        unsigned c = parent_[sym + kNodes];
        do {
            unsigned k = ++freq_[c];
            unsigned l = c + 1;
            if (k > freq_[l]) {
                while (k > freq_[++l]) {
                }
                --l;
                freq_[c] = freq_[l];
                freq_[l] = k;
                unsigned i = son_[c];
                parent_[i] = static_cast<uint16_t>(l);
                if (i < kNodes) parent_[i + 1] = static_cast<uint16_t>(l);
                unsigned j = son_[l];
                son_[l] = static_cast<uint16_t>(i);
                parent_[j] = static_cast<uint16_t>(c);
                if (j < kNodes) parent_[j + 1] = static_cast<uint16_t>(c);
                son_[c] = static_cast<uint16_t>(j);
                c = l;
            }
            c = parent_[c];
        } while (c != 0);
    }

    std::array<unsigned, kNodes + 1> freq_{};
    std::array<uint16_t, kNodes + kSymbols> parent_{};
    std::array<uint16_t, kNodes> son_{};
};

// The upper 6 bits of a distance: 1 code of 3 bits, 3 of 4, 8 of 5, 12 of 6,
// 24 of 7 and 16 of 8, assigned canonically.
HuffmanTable makePositionTable() {
    std::array<uint8_t, 64> lengths{};
    constexpr std::array<std::pair<int, int>, 6> groups{
        {{3, 1}, {4, 3}, {5, 8}, {6, 12}, {7, 24}, {8, 16}}};
    size_t i = 0;
    for (auto [len, n] : groups)
        for (int k = 0; k < n; ++k) lengths[i++] = static_cast<uint8_t>(len);
    HuffmanTable t(8);
    (void)t.build(lengths);  // a fixed, complete code
    return t;
}

// A literal or a length from the adaptive tree; a match's distance as 6 coded
// and 6 raw bits.
class Lh1Codec {
  public:
    Expected<FlatItem> next(BitReader& br, uint64_t) {
        const int sym = tree_.decode(br);
        if (sym < kFirstLengthSymbol) return literalItem(static_cast<uint8_t>(sym));
        const size_t len = static_cast<size_t>(sym - kFirstLengthSymbol + kThreshold);
        br.refill();
        const size_t dist = (size_t{positions_.decode(br)} << 6 | br.take(6)) + 1;
        return matchItem(len, dist);
    }
    void emitted(const uint8_t*, size_t) {}

  private:
    AdaptiveHuffman tree_;
    const HuffmanTable positions_ = makePositionTable();
};

}  // namespace

Status decodeLh1(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress) {
    BitReader br(in);
    OutputWindow win(size_t{1} << kWindowBits, ' ', out);
    auto codec = std::make_unique<Lh1Codec>();
    return decodeFlatItems(br, win, originalSize, progress, *codec);
}

}  // namespace lzh
