// input_window.h - the encoder's flat input buffer: the window behind the
// current position plus a read-ahead, slid down when the read-ahead runs
// short. It also keeps the input's CRC and length and reports progress as it
// reads, so every parse refills the same way. Internal to lzh/.
//
// The buffer is sized to the input when its size is known, so a small member
// costs what it holds rather than the window and a whole read-ahead; it grows
// to the full size if the input turns out longer. Only the bytes past the data
// that the match finder may read are cleared.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "lzh/common/byte_io.h"
#include "lzh/common/crc16.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/encode/match_finder_hash_chain.h"
#include "lzh/format/method_table.h"

namespace lzh::detail {

// Read-ahead beyond the window. Larger means fewer slides (each moves one
// window and rescans the finder's tables); 1 MiB keeps that under 1 % of the work.
inline constexpr uint32_t kReadAhead = 1u << 20;
// Lookahead the parse wants before each step: a longest match, plus the two
// bytes a hash insert reads past it.
inline constexpr uint32_t kLookahead = kMaxMatch + 3;
// Progress is reported at least this often.
inline constexpr uint64_t kProgressStep = 1u << 16;

class InputWindow {
  public:
    // expected: the bytes the buffer will hold (history and input) when known, 0 when not.
    InputWindow(uint32_t windowSize, const ProgressFn& progress, uint64_t expected = 0)
        : window_(windowSize),
          fullCapacity_(windowSize + kReadAhead),
          capacity_(expected == 0
                        ? fullCapacity_
                        : static_cast<uint32_t>(std::min<uint64_t>(fullCapacity_, expected + 1))),
          buf_(new uint8_t[capacity_ + kMatchReadSlack]),
          progress_(progress) {
        std::memset(buf_.get(), 0, kMatchReadSlack);
    }

    uint8_t* data() { return buf_.get(); }
    uint32_t filled() const { return filled_; }
    bool atEnd() const { return eof_; }
    uint16_t crc() const { return crc_.value(); }
    uint64_t total() const { return total_; }  // bytes read so far

    // Puts `history` (at most the window) before the input: data that matches
    // may reach back into but that is not counted, not in the CRC and not
    // reported. Call before the first refill; the parse starts at history.size().
    void prime(std::span<const uint8_t> history) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(history.size(), window_));
        if (n == 0) return;
        reserve(n + 1);
        std::memcpy(buf_.get(), history.data() + history.size() - n, n);
        filled_ = n;
        std::memset(buf_.get() + filled_, 0, kMatchReadSlack);
    }

    // Makes at least `need` bytes (<= kReadAhead) available after pos when the
    // input has them, sliding the buffer down when it must: pos and the finder's
    // positions move with it. Then reports the bytes read, every kProgressStep.
    template <class Finder>
    Status refill(ByteSource& in, uint32_t& pos, uint32_t need, Finder& finder) {
        auto slid = ensure(in, pos, need);
        if (!slid) return std::move(slid).error();
        if (*slid) {
            pos -= *slid;
            finder.slide(*slid);
        }
        return report(kProgressStep);
    }

    // After prime(): reads the first input and records every history position
    // in the finder, so that the first matches can reach back into the history.
    template <class Finder>
    Status indexHistory(ByteSource& in, uint32_t& pos, Finder& finder) {
        const uint32_t history = pos;
        if (history == 0) return {};
        if (auto s = refill(in, pos, kLookahead, finder); !s) return s;
        for (uint32_t p = 0; p < history && p + 2 < filled_; ++p)
            finder.insert(buf_.get(), p, 1, filled_);
        return {};
    }

    // Reports whatever was read since the last report; Cancelled when asked to stop.
    Status reportRest() { return report(1); }

  private:
    Status report(uint64_t atLeast) {
        if (total_ - reported_ < atLeast) return {};
        if (!reportProgress(progress_, total_ - reported_)) return cancelled();
        reported_ = total_;
        return {};
    }

    // Grows the buffer (never past the full size) so that it holds `bytes`.
    void reserve(uint64_t bytes) {
        if (bytes <= capacity_ || capacity_ == fullCapacity_) return;
        const auto cap = static_cast<uint32_t>(
            std::min<uint64_t>(fullCapacity_, std::max<uint64_t>(bytes, 2 * uint64_t{capacity_})));
        std::unique_ptr<uint8_t[]> bigger(new uint8_t[cap + kMatchReadSlack]);
        std::memcpy(bigger.get(), buf_.get(), filled_ + kMatchReadSlack);
        buf_ = std::move(bigger);
        capacity_ = cap;
    }

    // Returns how far the buffer was slid down (0: not at all).
    Expected<uint32_t> ensure(ByteSource& in, uint32_t pos, uint32_t need) {
        if (eof_ || filled_ - pos >= need) return uint32_t{0};
        // A full buffer short of the end: the input is longer than expected, so
        // from here on it is read as if its size were unknown.
        if (filled_ == capacity_) reserve(fullCapacity_);
        uint32_t delta = 0;
        if (pos > window_ && filled_ + need > capacity_) {
            // A whole number of windows, so that every position keeps its
            // slot in the finder's chains (position modulo the window).
            delta = (pos - window_) & ~(window_ - 1);
            std::memmove(buf_.get(), buf_.get() + delta, filled_ - delta);
            filled_ -= delta;
        }
        while (!eof_ && filled_ < capacity_) {
            auto got = in.read(buf_.get() + filled_, capacity_ - filled_);
            if (!got) return std::move(got).error();
            if (*got == 0) {
                eof_ = true;
                break;
            }
            crc_.update(buf_.get() + filled_, *got);
            total_ += *got;
            filled_ += static_cast<uint32_t>(*got);
        }
        // Bytes past the data are read by the 8-byte compares; keep them defined.
        std::memset(buf_.get() + filled_, 0, kMatchReadSlack);
        return delta;
    }

    uint32_t window_;
    uint32_t fullCapacity_;
    uint32_t capacity_;
    std::unique_ptr<uint8_t[]> buf_;  // capacity_ + kMatchReadSlack bytes
    uint32_t filled_ = 0;
    bool eof_ = false;
    const ProgressFn& progress_;
    Crc16 crc_;
    uint64_t total_ = 0;
    uint64_t reported_ = 0;
};

}  // namespace lzh::detail
