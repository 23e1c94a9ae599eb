// bit_writer.h - MSB-first bit output for the -lh5-/-lh6-/-lh7- bitstream.
//
// Bits collect in a 64-bit accumulator and leave as whole bytes into a flat
// buffer, which goes to the sink in large writes. Every field of the format is at
// most 16 bits, so put() takes at most 32 bits at a time and needs no loop.
// flushFinal() pads only the last partial byte with zero bits: libarchive rejects
// a stream that carries a spare byte after the last block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"

namespace lzh {

class BitWriter {
  public:
    // bufferSize: bytes gathered per write to the sink (at least 4).
    explicit BitWriter(ByteSink& out, size_t bufferSize = 1 << 16)
        : out_(out),
          buf_(new uint8_t[std::max<size_t>(bufferSize, 4) + 8]),
          limit_(std::max<size_t>(bufferSize, 4)) {}

    // Appends the low `n` bits of `value` (n <= 32), most significant first.
    void put(uint32_t value, int n) {
        acc_ = (acc_ << n) | (value & ((uint64_t{1} << n) - 1));
        bits_ += n;
        if (bits_ >= 32) {
            bits_ -= 32;
            uint32_t w = static_cast<uint32_t>(acc_ >> bits_);
            uint8_t* p = buf_.get() + pos_;
            p[0] = static_cast<uint8_t>(w >> 24);
            p[1] = static_cast<uint8_t>(w >> 16);
            p[2] = static_cast<uint8_t>(w >> 8);
            p[3] = static_cast<uint8_t>(w);
            pos_ += 4;
            if (pos_ >= limit_) spill();
        }
    }

    // Hands full bytes to the sink; the first sink error sticks and is returned
    // by every later flush.
    Status flush() {
        spill();
        return status_;
    }

    // Writes the remaining bits, zero-padded to a byte, and flushes.
    Status flushFinal() {
        while (bits_ >= 8) {
            bits_ -= 8;
            buf_[pos_++] = static_cast<uint8_t>(acc_ >> bits_);
        }
        if (bits_ > 0) {
            buf_[pos_++] = static_cast<uint8_t>(acc_ << (8 - bits_));
            bits_ = 0;
        }
        acc_ = 0;
        return flush();
    }

    // Bytes handed to the sink or waiting in the buffer, not counting pending bits.
    uint64_t bytesOut() const { return sent_ + pos_; }
    uint64_t bitsOut() const { return (sent_ + pos_) * 8 + static_cast<uint64_t>(bits_); }
    bool failed() const { return !status_.isOk(); }

  private:
    void spill() {
        if (pos_ == 0) return;
        if (status_.isOk()) status_ = out_.write(buf_.get(), pos_);
        sent_ += pos_;
        pos_ = 0;
    }

    ByteSink& out_;
    std::unique_ptr<uint8_t[]> buf_;  // limit_ + 8 bytes: put() may pass the limit by 4
    size_t limit_ = 0;
    size_t pos_ = 0;
    uint64_t acc_ = 0;
    int bits_ = 0;
    uint64_t sent_ = 0;
    Status status_;
};

}  // namespace lzh
