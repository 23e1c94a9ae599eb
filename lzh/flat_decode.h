// flat_decode.h - the decoding loop of the LZSS methods whose matches are
// distances back into the output (-lh1-, -pm1-, -pm2-).
//
// The methods differ only in how an item is coded and in what state the
// decoded bytes feed (an adaptive code, a recency list); writing the item,
// cutting a match at the member's end, flushing and reporting progress are the
// same, so they live here once. The -lh4-..-lh7- block decoder keeps its own
// loop: it is the hot path and reads its items inline.
#pragma once

#include <algorithm>
#include <cstdint>

#include "lzh/bit_reader.h"
#include "lzh/error.h"
#include "lzh/method_table.h"
#include "lzh/output_window.h"
#include "lzh/progress.h"

namespace lzh {

// One coded item: a literal `byte` when len is 0, else `len` bytes from `dist` back.
struct FlatItem {
    size_t len;
    size_t dist;
    uint8_t byte;
};

inline FlatItem literalItem(uint8_t b) { return FlatItem{0, 0, b}; }
inline FlatItem matchItem(size_t len, size_t dist) { return FlatItem{len, dist, 0}; }

// Decodes originalSize bytes into `win`. The codec provides
//   Expected<FlatItem> next(BitReader&, uint64_t produced)  - the next item, given
//       how many bytes came before it (some methods widen their codes with it);
//   void emitted(const uint8_t* p, size_t n)                - the bytes it became.
// Every distance is checked against the window's history, so a codec need only
// bound what its own format bounds.
template <class Codec>
Status decodeFlatItems(BitReader& br, OutputWindow& win, uint64_t originalSize,
                       const ProgressFn& progress, Codec& codec) {
    uint8_t* const base = win.data();
    const size_t history = win.history();
    uint64_t produced = 0;
    uint64_t reported = 0;
    while (produced < originalSize) {
        Expected<FlatItem> item = codec.next(br, produced);
        if (!item) {
            // Garbage decoded from the zeros past the end is the end's fault.
            if (Status f = br.finish(); !f) return f;
            return std::move(item).error();
        }
        uint8_t* const at = base + win.pos;
        size_t len = 1;
        if (item->len == 0) {
            *at = item->byte;
        } else {
            if (item->len > static_cast<size_t>(kMaxMatch) || item->dist == 0 ||
                item->dist > history)
                return Error{ErrorKind::CorruptData, "一致の参照先が辞書の外を指しています", 0, {}};
            len = static_cast<size_t>(std::min<uint64_t>(item->len, originalSize - produced));
            OutputWindow::copyMatch(at, item->dist, len);
        }
        codec.emitted(at, len);
        win.pos += len;
        produced += len;
        if (win.pos >= win.flushPoint()) {
            if (auto s = win.flush(); !s) return s;
            if (br.exhausted()) return br.finish();
            uint64_t taken = br.bytesTaken();
            if (!reportProgress(progress, taken - reported))
                return Error{ErrorKind::Cancelled, "中止しました", 0, {}};
            reported = taken;
        }
        if (br.exhausted()) break;
    }
    if (auto s = br.finish(); !s) return s;
    if (auto s = win.flush(); !s) return s;
    if (produced != originalSize)
        return Error{ErrorKind::Truncated, "圧縮データが項目の終わりより前で尽きています", 0, {}};
    if (!reportProgress(progress, br.bytesTaken() - reported))
        return Error{ErrorKind::Cancelled, "中止しました", 0, {}};
    return {};
}

}  // namespace lzh
