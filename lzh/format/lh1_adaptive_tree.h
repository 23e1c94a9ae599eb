// lh1_adaptive_tree.h - the adaptive Huffman code of -lh1-'s literals and
// lengths, one class for the encoder and the decoder.
//
// The tree is the classic frequency-ordered one: nodes sit in an array sorted
// by weight, siblings side by side; after each symbol its leaf's weight grows
// and nodes swap to keep the order; when the root reaches kMaxFreq all weights
// are halved and the tree rebuilt. Both sides must do exactly this, in this
// order, so the update is the format, and it lives here once.
//
// The weights keep the sibling property, so the tree is a Huffman tree of
// weights that sum to at most 2^15: by the Fibonacci bound no code is longer
// than 21 bits, so a code fits the 32 bits that Code and BitWriter::put take.
#pragma once

#include <array>
#include <cstdint>

#include "lzh/format/lh1_format.h"

namespace lzh {

class Lh1AdaptiveTree {
  public:
    static constexpr int kNodes = kLh1Symbols * 2 - 1;  // 627
    static constexpr int kRoot = kNodes - 1;

    Lh1AdaptiveTree();

    // Decoding: start at children(kRoot); a bit b leads to node c + b, whose
    // children(...) is the next c, until a value >= kNodes, which is the leaf
    // of symbol value - kNodes.
    unsigned children(unsigned node) const { return son_[node]; }

    // Encoding: the code of `sym` now, most significant bit first.
    struct Code {
        uint32_t bits;
        int length;
    };
    Code code(int sym) const {
        uint32_t bits = 0;
        int length = 0;
        for (unsigned n = parent_[sym + kNodes]; n != kRoot; ++length) {
            const unsigned p = parent_[n];
            bits |= (n - son_[p]) << length;
            n = p;
        }
        return {bits, length};
    }
    // The length of code(sym) alone, for pricing.
    int codeLength(int sym) const {
        int length = 0;
        for (unsigned n = parent_[sym + kNodes]; n != kRoot; n = parent_[n]) ++length;
        return length;
    }

    // After each symbol, coded or decoded.
    void update(int sym) {
        if (freq_[kRoot] == kMaxFreq) rebuild();
        unsigned c = parent_[sym + kNodes];
        do {
            const unsigned k = ++freq_[c];
            unsigned l = c + 1;
            if (k > freq_[l]) {
                while (k > freq_[++l]) {
                }
                --l;
                freq_[c] = freq_[l];
                freq_[l] = k;
                const unsigned i = son_[c];
                parent_[i] = static_cast<uint16_t>(l);
                if (i < kNodes) parent_[i + 1] = static_cast<uint16_t>(l);
                const unsigned j = son_[l];
                son_[l] = static_cast<uint16_t>(i);
                parent_[j] = static_cast<uint16_t>(c);
                if (j < kNodes) parent_[j + 1] = static_cast<uint16_t>(c);
                son_[c] = static_cast<uint16_t>(j);
                c = l;
            }
            c = parent_[c];
        } while (c != 0);
    }

  private:
    static constexpr unsigned kMaxFreq = 0x8000;

    // Halves every leaf's weight and builds the inner nodes anew.
    void rebuild();

    std::array<unsigned, kNodes + 1> freq_{};  // + a sentinel that stops the swap search
    std::array<uint16_t, kNodes + kLh1Symbols> parent_{};  // of nodes, then of leaves
    std::array<uint16_t, kNodes> son_{};  // first child, or kNodes + the symbol of a leaf
};

}  // namespace lzh
