// output_window.h - the sliding dictionary of the LZ decoders as one flat buffer.
//
// The buffer holds `history` bytes of past output followed by room for a large
// chunk of new output. Decoders write at `pos` and copy matches from below it
// with plain pointer arithmetic; when the chunk is full, flush() hands it to
// the sink in one call and slides the last `history` bytes down. Memory stays
// history + chunk whatever the member's size. The history starts filled with
// a byte of the method's choosing (spaces for the LHA family), so a match that
// reaches before the first byte reads what the reference decoders read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/format/lh_format.h"

namespace lzh {

class OutputWindow {
  public:
    static constexpr size_t kChunk = 1 << 18;
    // Room past the chunk for the longest match (LHark's) plus the 16-byte over-copy.
    static constexpr size_t kSlack = kLharkMaxMatch + 32;

    OutputWindow(size_t history, uint8_t fill, ByteSink& out)
        : history_(history), buf_(new uint8_t[history + kChunk + kSlack]), out_(out) {
        // Only the history is ever read before it is written.
        std::memset(buf_.get(), fill, history);
        pos = history_;
    }
    // A window that goes on from output already made: its last bytes (up to
    // `history`) are the history, spaces before them when there are fewer.
    OutputWindow(size_t history, std::span<const uint8_t> before, ByteSink& out)
        : OutputWindow(history, ' ', out) {
        const size_t n = std::min(before.size(), history);
        if (n > 0) std::memcpy(buf_.get() + history - n, before.data() + before.size() - n, n);
    }
    OutputWindow(const OutputWindow&) = delete;
    OutputWindow& operator=(const OutputWindow&) = delete;

    uint8_t* data() { return buf_.get(); }
    size_t history() const { return history_; }
    // Flush once pos reaches this; a match may then still add kMaxMatch bytes.
    size_t flushPoint() const { return history_ + kChunk; }

    Status flush() {
        size_t n = pos - history_;
        if (n == 0) return {};
        if (auto s = out_.write(buf_.get() + history_, n); !s) return s;
        std::memmove(buf_.get(), buf_.get() + pos - history_, history_);
        pos = history_;
        return {};
    }

    // Copies a match of `len` bytes from `dist` back (1 <= dist <= history).
    // Overlapping copies repeat the pattern as LZ77 requires.
    static inline void copyMatch(uint8_t* dst, size_t dist, size_t len) {
        const uint8_t* src = dst - dist;
        uint8_t* end = dst + len;
        if (dist >= 16) {
            // Most matches are short: one or two 16-byte steps.
            do {
                std::memcpy(dst, src, 16);
                dst += 16;
                src += 16;
            } while (dst < end);
        } else if (dist >= 8) {
            do {
                std::memcpy(dst, src, 8);
                dst += 8;
                src += 8;
            } while (dst < end);
        } else if (dist == 1) {
            std::memset(dst, *src, len);
        } else {
            while (dst < end) *dst++ = *src++;
        }
    }

    size_t pos;  // next byte to write

  private:
    size_t history_;
    std::unique_ptr<uint8_t[]> buf_;
    ByteSink& out_;
};

}  // namespace lzh
