// ring_decode.h - the decoding loop that -lzs- and -lz5- share.
//
// The two methods differ only in how an item is coded; writing it to the ring,
// cutting a match at the member's end, flushing and reporting progress are the
// same, so they live here once.
#pragma once

#include <cstdint>

#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/decode/bit_reader.h"
#include "lzh/decode/ring_window.h"

namespace lzh {

// One coded item: a literal byte, or `len` bytes from ring position `from`.
struct RingItem {
    bool literal;
    uint8_t byte;
    size_t from;
    size_t len;
};

// Decodes originalSize bytes; readItem(br) reads one item from a freshly
// refilled reader.
template <class ReadItem>
Status decodeRingItems(BitReader& br, RingWindow& win, uint64_t originalSize,
                       const ProgressFn& progress, ReadItem readItem) {
    uint64_t left = originalSize;
    uint64_t reported = 0;
    while (left > 0) {
        br.refill();
        const RingItem item = readItem(br);
        if (item.literal) {
            win.put(item.byte);
            --left;
        } else {
            size_t len = item.len;
            if (len > left) len = static_cast<size_t>(left);
            win.copy(item.from, len);
            left -= len;
        }
        if (win.full()) {
            if (auto s = win.flush(); !s) return s;
            if (br.exhausted()) break;
            if (!reportProgress(progress, br.bytesTaken() - reported)) return cancelled();
            reported = br.bytesTaken();
        }
    }
    if (auto s = br.finish(); !s) return s;
    if (left != 0) return truncated(Fault::PackedDataRunsOut);
    return win.flush();
}

}  // namespace lzh
