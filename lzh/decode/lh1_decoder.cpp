// lh1_decoder.cpp - -lh1-: literals and lengths through the adaptive Huffman
// tree (lh1_adaptive_tree.h), distances as a fixed 6-bit-prefix code plus 6
// raw bits.
#include "lzh/decode/lh1_decoder.h"

#include <memory>

#include "lzh/decode/flat_decode.h"
#include "lzh/decode/huffman_table.h"
#include "lzh/format/lh1_adaptive_tree.h"
#include "lzh/format/lh1_format.h"

namespace lzh {
namespace {

// The tree is at most a few tens of levels deep; each step takes one bit.
int decodeSymbol(Lh1AdaptiveTree& tree, BitReader& br) {
    unsigned c = tree.children(Lh1AdaptiveTree::kRoot);
    while (c < static_cast<unsigned>(Lh1AdaptiveTree::kNodes)) {
        br.refill();
        c = tree.children(c + br.take(1));
    }
    const int sym = static_cast<int>(c) - Lh1AdaptiveTree::kNodes;
    tree.update(sym);
    return sym;
}

HuffmanTable makePositionTable() {
    HuffmanTable t(8);
    (void)t.build(kLh1PositionLengths);  // a fixed, complete code
    return t;
}

// A literal or a length from the adaptive tree; a match's distance as 6 coded
// and 6 raw bits.
class Lh1Codec {
  public:
    Expected<FlatItem> next(BitReader& br, uint64_t) {
        const int sym = decodeSymbol(tree_, br);
        if (sym < kFirstLengthSymbol) return literalItem(static_cast<uint8_t>(sym));
        const size_t len = matchLength(static_cast<uint32_t>(sym));
        br.refill();
        const size_t dist =
            (size_t{positions_.decode(br)} << kLh1PositionRawBits | br.take(kLh1PositionRawBits)) +
            1;
        return matchItem(len, dist);
    }
    void emitted(const uint8_t*, size_t) {}

  private:
    Lh1AdaptiveTree tree_;
    const HuffmanTable positions_ = makePositionTable();
};

}  // namespace

Status decodeLh1(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress) {
    BitReader br(in);
    OutputWindow win(size_t{1} << kLh1WindowBits, ' ', out);
    auto codec = std::make_unique<Lh1Codec>();
    return decodeFlatItems(br, win, originalSize, progress, *codec);
}

}  // namespace lzh
