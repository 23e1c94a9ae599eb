// lzs_decoder.cpp - -lzs-: a 1 bit selects a literal (8 bits) or a match of an
// 11-bit ring position and a 4-bit length (2..17). The ring starts filled with
// spaces and is written from position 2048 - 17.
#include "lzh/lzs_decoder.h"

#include "lzh/bit_reader.h"
#include "lzh/ring_window.h"

namespace lzh {
namespace {
constexpr size_t kRingSize = 2048;
constexpr size_t kLookahead = 17;
constexpr size_t kMinLen = 2;
}  // namespace

Status decodeLzs(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress) {
    BitReader br(in);
    RingWindow win(kRingSize, kRingSize - kLookahead, out);
    uint64_t left = originalSize;
    uint64_t reported = 0;
    while (left > 0) {
        br.refill();
        if (br.take(1)) {
            win.put(static_cast<uint8_t>(br.take(8)));
            --left;
        } else {
            size_t from = br.take(11);
            size_t len = br.take(4) + kMinLen;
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
