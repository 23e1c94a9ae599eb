// bit_writer.h - MSB-first bit output for the -lh5-/-lh6-/-lh7- bitstream.
//
// Bits collect in a 64-bit accumulator; after every put() its whole bytes go
// into a flat buffer with one 8-byte store, whatever their number, so the hot
// loop of the block coder has no branch per field. The buffer goes to the sink
// in large writes. A put() takes up to 56 bits: a match's position code and its
// extra bits leave in one.
// flushFinal() pads only the last partial byte with zero bits: libarchive rejects
// a stream that carries a spare byte after the last block.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"

namespace lzh {

class BitWriter {
  public:
    // bufferSize: bytes gathered per write to the sink (at least 8).
    explicit BitWriter(ByteSink& out, size_t bufferSize = 1 << 16)
        : out_(out),
          buf_(new uint8_t[std::max<size_t>(bufferSize, 8) + 8]),
          limit_(std::max<size_t>(bufferSize, 8)) {}

    // Appends the low `n` bits of `value` (n <= 56), most significant first.
    void put(uint64_t value, int n) {
        putBits(buf_.get(), acc_, bits_, pos_, value, n);
        if (pos_ >= limit_) spill();
    }

    // The writer's state in locals, for a loop of many puts: stored through
    // the byte buffer, which may alias anything, members would be loaded and
    // stored again around every put. While one is alive the writer is used
    // only through it; it writes the state back when it ends.
    class Cursor {
      public:
        explicit Cursor(BitWriter& w)
            : w_(w),
              buf_(w.buf_.get()),
              limit_(w.limit_),
              acc_(w.acc_),
              bits_(w.bits_),
              pos_(w.pos_) {}
        ~Cursor() { sync(); }
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;

        void put(uint64_t value, int n) {
            putBits(buf_, acc_, bits_, pos_, value, n);
            if (pos_ >= limit_) [[unlikely]] {
                sync();
                w_.spill();
                pos_ = w_.pos_;
            }
        }

      private:
        void sync() {
            w_.acc_ = acc_;
            w_.bits_ = bits_;
            w_.pos_ = pos_;
        }
        BitWriter& w_;
        uint8_t* const buf_;
        const size_t limit_;
        uint64_t acc_;
        int bits_;
        size_t pos_;
    };

    // Hands full bytes to the sink; the first sink error sticks and is returned
    // by every later flush.
    Status flush() {
        spill();
        return status_;
    }

    // Writes the remaining bits, zero-padded to a byte, and flushes.
    Status flushFinal() {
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
    // The bits go in below the pending ones; then whatever whole bytes there
    // are leave in one 8-byte big-endian store, the pending bits at its top.
    static void putBits(uint8_t* buf, uint64_t& acc, int& bits, size_t& pos, uint64_t value,
                        int n) {
        acc = (acc << n) | (value & ((uint64_t{1} << n) - 1));
        bits += n;
        uint64_t w = (acc << (63 - bits)) << 1;
        if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
        std::memcpy(buf + pos, &w, 8);
        pos += static_cast<size_t>(bits >> 3);
        bits &= 7;
    }

    void spill() {
        if (pos_ == 0) return;
        if (status_.isOk()) status_ = out_.write(buf_.get(), pos_);
        sent_ += pos_;
        pos_ = 0;
    }

    ByteSink& out_;
    std::unique_ptr<uint8_t[]> buf_;  // limit_ + 8 bytes: put() stores 8 bytes at pos_ < limit_
    size_t limit_ = 0;
    size_t pos_ = 0;
    uint64_t acc_ = 0;  // the last bits_ (< 8 between calls) bits are pending
    int bits_ = 0;
    uint64_t sent_ = 0;
    Status status_;
};

}  // namespace lzh
