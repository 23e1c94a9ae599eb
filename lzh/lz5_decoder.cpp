// lz5_decoder.cpp - -lz5-: a flag byte (read from its low bit up) announces
// eight items, each a literal byte or two bytes holding a 12-bit ring position
// and a 4-bit length (3..18).
//
// The ring's initial contents are part of the format: runs of every byte value,
// both byte ramps, zeros and spaces, so that early matches have material;
// larc333/initial.lzs dumps it whole.
#include "lzh/lz5_decoder.h"

#include <cstring>

#include "lzh/bit_reader.h"
#include "lzh/ring_window.h"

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
    uint64_t left = originalSize;
    uint64_t reported = 0;
    unsigned flags = 0;
    int flagsLeft = 0;
    while (left > 0) {
        br.refill();
        if (flagsLeft == 0) {
            flags = br.take(8);
            flagsLeft = 8;
        }
        bool literal = flags & 1;
        flags >>= 1;
        --flagsLeft;
        if (literal) {
            win.put(static_cast<uint8_t>(br.take(8)));
            --left;
        } else {
            uint32_t lo = br.take(8);
            uint32_t hi = br.take(8);
            size_t from = lo | (hi & 0xF0) << 4;
            size_t len = (hi & 0x0F) + kMinLen;
            if (len > left) len = static_cast<size_t>(left);
            win.copy(from, len);
            left -= len;
        }
        if (win.full()) {
            if (auto s = win.flush(); !s) return s;
            if (br.exhausted()) break;
            if (!reportProgress(progress, br.bytesTaken() - reported))
                return Error{ErrorKind::Cancelled, "cancelled", 0, {}};
            reported = br.bytesTaken();
        }
    }
    if (auto s = br.finish(); !s) return s;
    if (left != 0) return Error{ErrorKind::Truncated, "compressed data ends before the member does", 0, {}};
    return win.flush();
}

}  // namespace lzh
