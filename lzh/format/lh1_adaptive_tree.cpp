// lh1_adaptive_tree.cpp - the tree's first shape and its rebuild.
#include "lzh/format/lh1_adaptive_tree.h"

namespace lzh {

// Every symbol starts with weight 1; inner nodes pair neighbours from the
// lightest up.
Lh1AdaptiveTree::Lh1AdaptiveTree() {
    for (int i = 0; i < kLh1Symbols; ++i) {
        freq_[i] = 1;
        son_[i] = static_cast<uint16_t>(i + kNodes);
        parent_[i + kNodes] = static_cast<uint16_t>(i);
    }
    for (int i = 0, j = kLh1Symbols; j <= kRoot; i += 2, ++j) {
        freq_[j] = freq_[i] + freq_[i + 1];
        son_[j] = static_cast<uint16_t>(i);
        parent_[i] = parent_[i + 1] = static_cast<uint16_t>(j);
    }
    freq_[kNodes] = 0xFFFF;
    parent_[kRoot] = 0;
}

void Lh1AdaptiveTree::rebuild() {
    // The leaves, in their order, with halved weights.
    int j = 0;
    for (int i = 0; i < kNodes; ++i) {
        if (son_[i] >= kNodes) {
            freq_[j] = (freq_[i] + 1) / 2;
            son_[j] = son_[i];
            ++j;
        }
    }
    // Each pair of nodes from the lightest up gets a parent, placed where its
    // weight keeps the array sorted.
    for (int i = 0, k = kLh1Symbols; k < kNodes; i += 2, ++k) {
        const unsigned f = freq_[i] + freq_[i + 1];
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
        const unsigned s = son_[i];
        if (s >= kNodes) {
            parent_[s] = static_cast<uint16_t>(i);
        } else {
            parent_[s] = parent_[s + 1] = static_cast<uint16_t>(i);
        }
    }
}

}  // namespace lzh
