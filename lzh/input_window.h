// input_window.h - the encoder's flat input buffer: the window behind the
// current position plus a large read-ahead, slid down when the read-ahead runs
// short. It also keeps the input's CRC and length and reports progress as it
// reads, so every parse refills the same way. Internal to lzh/.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "lzh/byte_io.h"
#include "lzh/crc16.h"
#include "lzh/error.h"
#include "lzh/match_finder_hash_chain.h"
#include "lzh/method_table.h"
#include "lzh/progress.h"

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
    InputWindow(uint32_t windowSize, const ProgressFn& progress)
        : window_(windowSize),
          buf_(windowSize + kReadAhead + kMatchReadSlack, 0),
          progress_(progress) {}

    uint8_t* data() { return buf_.data(); }
    uint32_t filled() const { return filled_; }
    bool atEnd() const { return eof_; }
    uint16_t crc() const { return crc_.value(); }
    uint64_t total() const { return total_; }  // bytes read so far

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

    // Reports whatever was read since the last report; Cancelled when asked to stop.
    Status reportRest() { return report(1); }

  private:
    Status report(uint64_t atLeast) {
        if (total_ - reported_ < atLeast) return {};
        if (!reportProgress(progress_, total_ - reported_))
            return Error{ErrorKind::Cancelled, "compression cancelled", 0, {}};
        reported_ = total_;
        return {};
    }

    // Returns how far the buffer was slid down (0: not at all).
    Expected<uint32_t> ensure(ByteSource& in, uint32_t pos, uint32_t need) {
        if (eof_ || filled_ - pos >= need) return uint32_t{0};
        uint32_t delta = 0;
        const uint32_t capacity = static_cast<uint32_t>(buf_.size() - kMatchReadSlack);
        if (pos > window_ && filled_ + need > capacity) {
            delta = pos - window_;
            std::memmove(buf_.data(), buf_.data() + delta, filled_ - delta);
            filled_ -= delta;
        }
        while (!eof_ && filled_ < capacity) {
            auto got = in.read(buf_.data() + filled_, capacity - filled_);
            if (!got) return std::move(got).error();
            if (*got == 0) {
                eof_ = true;
                break;
            }
            crc_.update(buf_.data() + filled_, *got);
            total_ += *got;
            filled_ += static_cast<uint32_t>(*got);
        }
        // Bytes past the data are read by the 8-byte compares; keep them defined.
        std::memset(buf_.data() + filled_, 0, kMatchReadSlack);
        return delta;
    }

    uint32_t window_;
    std::vector<uint8_t> buf_;
    uint32_t filled_ = 0;
    bool eof_ = false;
    const ProgressFn& progress_;
    Crc16 crc_;
    uint64_t total_ = 0;
    uint64_t reported_ = 0;
};

}  // namespace lzh::detail
