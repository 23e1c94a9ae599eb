// flat_decode.h - the decoding loop of the LZSS methods whose matches are
// distances back into the output (-lh1-, -lh4- to -lh7-, -pm1-, -pm2-).
//
// The methods differ in how their items are coded and in what state the
// decoded bytes feed (an adaptive code, a recency list); cutting the output
// into chunks, cutting a match at the member's end, flushing, reporting
// progress and blaming garbage past the end on the end are the same, so they
// live here once. A codec decodes a run of items straight into the window,
// so the -lh4-..-lh7- block decoder keeps its symbol loop in registers.
#pragma once

#include <algorithm>
#include <cstdint>

#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/decode/bit_reader.h"
#include "lzh/decode/output_window.h"
#include "lzh/format/lh_format.h"

namespace lzh {

// Where a codec's run of items may go: it writes at base[pos] on while pos <
// limit; a match may pass limit (the window has room for one) but is cut at
// end, the member's end when it comes first.
struct FlatRun {
    uint8_t* base;
    size_t pos;
    size_t limit;
    size_t end;
};

// What decodeFlat() asks of a method: items from run.pos on, as FlatRun says,
// stopping early when the reader is exhausted; its errors are CorruptData. It
// need only bound what its own format bounds and keep its distances within
// the window's history. Called once a run, so a virtual call costs nothing.
class FlatCodec {
  public:
    virtual Status fill(BitReader& br, FlatRun& run) = 0;

  protected:
    ~FlatCodec() = default;
};

// Decodes originalSize bytes into `win`.
Status decodeFlat(BitReader& br, OutputWindow& win, uint64_t originalSize,
                  const ProgressFn& progress, FlatCodec& codec);

// One coded item: a literal `byte` when len is 0, else `len` bytes from `dist` back.
struct FlatItem {
    size_t len;
    size_t dist;
    uint8_t byte;
};

inline FlatItem literalItem(uint8_t b) { return FlatItem{0, 0, b}; }
inline FlatItem matchItem(size_t len, size_t dist) { return FlatItem{len, dist, 0}; }

// decodeFlat() for a codec that yields one item at a time:
//   Expected<FlatItem> next(BitReader&, uint64_t produced)  - the next item, given
//       how many bytes came before it (some methods widen their codes with it);
//   void emitted(const uint8_t* p, size_t n)                - the bytes it became.
// Every distance is checked against the window's history.
template <class Codec>
Status decodeFlatItems(BitReader& br, OutputWindow& win, uint64_t originalSize,
                       const ProgressFn& progress, Codec& codec) {
    struct Items final : FlatCodec {
        Items(Codec& c, size_t h) : codec(c), history(h) {}
        Codec& codec;
        size_t history;
        uint64_t produced = 0;

        Status fill(BitReader& br, FlatRun& run) override {
            while (run.pos < run.limit) {
                Expected<FlatItem> item = codec.next(br, produced);
                if (!item) return std::move(item).error();
                uint8_t* const at = run.base + run.pos;
                size_t len = 1;
                if (item->len == 0) {
                    *at = item->byte;
                } else {
                    if (item->len > static_cast<size_t>(kMaxMatch) || item->dist == 0 ||
                        item->dist > history)
                        return corrupt(Fault::MatchOutsideWindow);
                    len = std::min(item->len, run.end - run.pos);
                    OutputWindow::copyMatch(at, item->dist, len);
                }
                codec.emitted(at, len);
                run.pos += len;
                produced += len;
                if (br.exhausted()) break;
            }
            return {};
        }
    };
    Items items(codec, win.history());
    return decodeFlat(br, win, originalSize, progress, items);
}

}  // namespace lzh
