// input_window.h - the encoder's flat input buffer: the window behind the
// current position plus a large read-ahead, slid down when the read-ahead runs
// short. Internal to lzh/.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "lzh/byte_io.h"
#include "lzh/crc16.h"
#include "lzh/error.h"
#include "lzh/match_finder_hash_chain.h"
#include "lzh/method_table.h"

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
    explicit InputWindow(uint32_t windowSize)
        : window_(windowSize), buf_(windowSize + kReadAhead + kMatchReadSlack, 0) {}

    uint8_t* data() { return buf_.data(); }
    uint32_t filled() const { return filled_; }
    bool atEnd() const { return eof_; }

    // Makes at least `need` bytes (<= kReadAhead) available after pos when the
    // input has them. Returns how far the buffer was slid down (0: not at all).
    Expected<uint32_t> ensure(ByteSource& in, uint32_t pos, uint32_t need, Crc16& crc,
                              uint64_t& total) {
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
            crc.update(buf_.data() + filled_, *got);
            total += *got;
            filled_ += static_cast<uint32_t>(*got);
        }
        // Bytes past the data are read by the 8-byte compares; keep them defined.
        std::memset(buf_.data() + filled_, 0, kMatchReadSlack);
        return delta;
    }

private:
    uint32_t window_;
    std::vector<uint8_t> buf_;
    uint32_t filled_ = 0;
    bool eof_ = false;
};

}  // namespace lzh::detail
