// bit_reader.h - MSB-first bit input for the LZH codecs, refilled in bulk.
//
// A 64-bit register holds the next bits at its top; refill() tops it up to at
// least 56 bits with one unaligned 8-byte load, so a decoder may take up to 56
// bits after each refill without checking. Past the end of the input it feeds
// zero bits and counts them: decoders stop at the original size, and
// finish() then says Truncated when they needed bits the member did not have.
// A source error is kept and reported the same way, never thrown.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "lzh/byte_io.h"
#include "lzh/error.h"

namespace lzh {

class BitReader {
  public:
    // Zero bytes a decoder may read past the end before it is stopped: real
    // streams end within a few bits of their last byte.
    static constexpr uint64_t kMaxOverrunBytes = 64;

    explicit BitReader(ByteSource& in) : in_(in), buf_(new uint8_t[kBufSize + kPad]) {
        p_ = end_ = buf_.get();
    }
    BitReader(const BitReader&) = delete;
    BitReader& operator=(const BitReader&) = delete;

    // Ensures at least 56 valid bits.
    inline void refill() {
        if (end_ - p_ >= 8) [[likely]] {
            uint64_t w;
            std::memcpy(&w, p_, 8);
            bits_ |= __builtin_bswap64(w) >> count_;
            p_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        refillSlow();
    }

    // The next n bits (1..32) without consuming them; needs refill() first.
    inline uint32_t peek(unsigned n) const { return static_cast<uint32_t>(bits_ >> (64 - n)); }
    inline void consume(unsigned n) {
        bits_ <<= n;
        count_ -= n;
    }
    // n in 0..32; n = 0 yields 0.
    inline uint32_t take(unsigned n) {
        if (n == 0) return 0;
        uint32_t v = peek(n);
        consume(n);
        return v;
    }
    // The whole register (top bits next), for table lookups.
    inline uint64_t window() const { return bits_; }

    // Refills and takes n bits (0..32): for the rarely used fields.
    uint32_t read(unsigned n) {
        refill();
        return take(n);
    }

    // True once the input failed or far more zero bits than any real stream
    // needs were supplied: the decoder should stop and call finish().
    bool exhausted() const { return failed_ || overrun_ > kMaxOverrunBytes; }

    // Input bytes taken into the register so far, for progress reports.
    uint64_t bytesTaken() const { return taken_ + static_cast<uint64_t>(p_ - base()); }

    // Truncated when bits beyond the input were consumed, or the source's error.
    Status finish() const {
        if (failed_) return error_;
        uint64_t consumedBits = (taken_ + static_cast<uint64_t>(p_ - base())) * 8 - count_;
        if (consumedBits > real_ * 8)
            return Error{
                ErrorKind::Truncated, "compressed data ends before the member does", 0, {}};
        return {};
    }

  private:
    static constexpr size_t kBufSize = 1 << 16;
    static constexpr size_t kPad = 16;

    const uint8_t* base() const { return buf_.get(); }

    void refillSlow() {
        // Keep the unread tail, then append what the source gives, or zeros.
        size_t left = static_cast<size_t>(end_ - p_);
        taken_ += static_cast<uint64_t>(p_ - base());
        std::memmove(buf_.get(), p_, left);
        p_ = buf_.get();
        end_ = p_ + left;
        if (!eof_) {
            auto got = readFully(in_, buf_.get() + left, kBufSize - left);
            if (!got) {
                failed_ = true;
                error_ = std::move(got).error();
                eof_ = true;
            } else {
                end_ += *got;
                real_ += *got;
                if (*got < kBufSize - left) eof_ = true;
            }
        }
        if (end_ - p_ < 8) {
            size_t zeros = 8 - static_cast<size_t>(end_ - p_);
            std::memset(buf_.get() + (end_ - p_), 0, zeros);
            end_ += zeros;
            overrun_ += zeros;
        }
        refill();
    }

    ByteSource& in_;
    std::unique_ptr<uint8_t[]> buf_;
    const uint8_t* p_;
    const uint8_t* end_;
    uint64_t bits_ = 0;
    unsigned count_ = 0;
    uint64_t taken_ = 0;    // bytes consumed from the buffer before its current start
    uint64_t real_ = 0;     // bytes the source actually gave
    uint64_t overrun_ = 0;  // zero bytes supplied past the end
    bool eof_ = false;
    bool failed_ = false;
    Error error_{ErrorKind::Truncated, {}, 0, {}};
};

}  // namespace lzh
