// lz5_decoder.cpp - -lz5-: a flag byte (read from its low bit up) announces
// eight items, each a literal byte or two bytes holding a 12-bit ring position
// and a 4-bit length (3..18).
//
// The ring's initial contents are part of the format: runs of every byte value,
// both byte ramps, zeros and spaces, so that early matches have material;
// larc333/initial.lzs dumps it whole.
#include "lzh/decode/lz5_decoder.h"

#include <cstring>

#include "lzh/decode/ring_decode.h"

namespace lzh {
namespace {

constexpr size_t kRingSize = 4096;
constexpr size_t kLookahead = 18;
constexpr size_t kMinLen = 3;

void fillInitialRing(uint8_t* ring) {
    uint8_t* p = ring;
    for (int i = 0; i < 256; ++i) {
        std::memset(p, i, 13);
        p += 13;
    }
    for (int i = 0; i < 256; ++i) *p++ = static_cast<uint8_t>(i);
    for (int i = 0; i < 256; ++i) *p++ = static_cast<uint8_t>(255 - i);
    std::memset(p, 0, 128);
    p += 128;
    std::memset(p, ' ', 128 - kLookahead);
    p += 128 - kLookahead;
    std::memset(p, 0, kLookahead);  // LArc leaves the lookahead area zeroed
}

}  // namespace

Status decodeLz5(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress) {
    BitReader br(in);
    RingWindow win(kRingSize, kRingSize - kLookahead, out);
    fillInitialRing(win.ring());
    unsigned flags = 0;
    int flagsLeft = 0;
    return decodeRingItems(br, win, originalSize, progress, [&](BitReader& bits) {
        if (flagsLeft == 0) {
            flags = bits.take(8);
            flagsLeft = 8;
        }
        bool literal = flags & 1;
        flags >>= 1;
        --flagsLeft;
        if (literal) return RingItem{true, static_cast<uint8_t>(bits.take(8)), 0, 0};
        uint32_t lo = bits.take(8);
        uint32_t hi = bits.take(8);
        size_t from = lo | (hi & 0xF0) << 4;
        size_t len = (hi & 0x0F) + kMinLen;
        return RingItem{false, 0, from, len};
    });
}

}  // namespace lzh
