// lzs_decoder.cpp - -lzs-: a 1 bit selects a literal (8 bits) or a match of an
// 11-bit ring position and a 4-bit length (2..17). The ring starts filled with
// spaces and is written from position 2048 - 17.
#include "lzh/decode/lzs_decoder.h"

#include "lzh/decode/ring_decode.h"

namespace lzh {
namespace {
constexpr size_t kRingSize = 2048;
constexpr size_t kLookahead = 17;
constexpr size_t kMinLen = 2;
}  // namespace

Status decodeLzs(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress) {
    BitReader br(in);
    RingWindow win(kRingSize, kRingSize - kLookahead, out);
    return decodeRingItems(br, win, originalSize, progress, [](BitReader& bits) {
        if (bits.take(1)) return RingItem{true, static_cast<uint8_t>(bits.take(8)), 0, 0};
        size_t from = bits.take(11);
        size_t len = bits.take(4) + kMinLen;
        return RingItem{false, 0, from, len};
    });
}

}  // namespace lzh
