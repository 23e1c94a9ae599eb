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

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"

namespace lzh {

class BitReader {
  public:
    // Zero bytes a decoder may read past the end before it is stopped: real
    // streams end within a few bits of their last byte.
    static constexpr uint64_t kMaxOverrunBytes = 64;

    // The register and the read position. A decoder's symbol loop keeps a
    // copy in locals (BitCursor): left in the reader, every byte the loop
    // stores could alias them, and they would be reloaded for every symbol.
    struct State {
        uint64_t bits = 0;
        unsigned count = 0;
        const uint8_t* p = nullptr;
        const uint8_t* end = nullptr;

        // Tops the register up to at least 56 bits; false when fewer than 8
        // bytes are buffered and the reader must refill.
        inline bool refillFast() {
            if (end - p < 8) [[unlikely]]
                return false;
            uint64_t w;
            std::memcpy(&w, p, 8);
            bits |= __builtin_bswap64(w) >> count;
            p += (63 - count) >> 3;
            count |= 56;
            return true;
        }
        // The next n bits (1..32) without consuming them.
        inline uint32_t peek(unsigned n) const { return static_cast<uint32_t>(bits >> (64 - n)); }
        inline void consume(unsigned n) {
            bits <<= n;
            count -= n;
        }
        // n in 0..32; n = 0 yields 0.
        inline uint32_t take(unsigned n) {
            if (n == 0) return 0;
            uint32_t v = peek(n);
            consume(n);
            return v;
        }
    };

    explicit BitReader(ByteSource& in) : in_(in), buf_(new uint8_t[kBufSize + kPad]) {
        s_.p = s_.end = buf_.get();
    }
    BitReader(const BitReader&) = delete;
    BitReader& operator=(const BitReader&) = delete;

    // Ensures at least 56 valid bits.
    inline void refill() {
        if (!s_.refillFast()) refillSlow();
    }

    // The next n bits (1..32) without consuming them; needs refill() first.
    inline uint32_t peek(unsigned n) const { return s_.peek(n); }
    inline void consume(unsigned n) { s_.consume(n); }
    // n in 0..32; n = 0 yields 0.
    inline uint32_t take(unsigned n) { return s_.take(n); }
    // The whole register (top bits next), for table lookups.
    inline uint64_t window() const { return s_.bits; }

    // Refills and takes n bits (0..32): for the rarely used fields.
    uint32_t read(unsigned n) {
        refill();
        return take(n);
    }

    const State& state() const { return s_; }
    void setState(const State& s) { s_ = s; }

    // True once the input failed or far more zero bits than any real stream
    // needs were supplied: the decoder should stop and call finish().
    bool exhausted() const { return failed_ || overrun_ > kMaxOverrunBytes; }

    // Bits the decoder has consumed so far: where in the input it stands.
    uint64_t bitsConsumed() const {
        return (taken_ + static_cast<uint64_t>(s_.p - base())) * 8 - s_.count;
    }

    // Input bytes taken into the register so far, for progress reports.
    uint64_t bytesTaken() const { return taken_ + static_cast<uint64_t>(s_.p - base()); }

    // Truncated when bits beyond the input were consumed, or the source's error.
    Status finish() const {
        if (failed_) return error_;
        uint64_t consumedBits = (taken_ + static_cast<uint64_t>(s_.p - base())) * 8 - s_.count;
        if (consumedBits > real_ * 8) return truncated(Fault::PackedDataRunsOut);
        return {};
    }

  private:
    friend class BitCursor;
    static constexpr size_t kBufSize = 1 << 16;
    static constexpr size_t kPad = 16;

    const uint8_t* base() const { return buf_.get(); }

    // Refills from the source: for when refillFast() said no.
    void refillSlow() {
        // Keep the unread tail, then append what the source gives, or zeros.
        size_t left = static_cast<size_t>(s_.end - s_.p);
        taken_ += static_cast<uint64_t>(s_.p - base());
        std::memmove(buf_.get(), s_.p, left);
        s_.p = buf_.get();
        s_.end = s_.p + left;
        if (!eof_) {
            auto got = readFully(in_, buf_.get() + left, kBufSize - left);
            if (!got) {
                failed_ = true;
                error_ = std::move(got).error();
                eof_ = true;
            } else {
                s_.end += *got;
                real_ += *got;
                if (*got < kBufSize - left) eof_ = true;
            }
        }
        if (s_.end - s_.p < 8) {
            size_t zeros = 8 - static_cast<size_t>(s_.end - s_.p);
            std::memset(buf_.get() + (s_.end - s_.p), 0, zeros);
            s_.end += zeros;
            overrun_ += zeros;
        }
        s_.refillFast();
    }

    ByteSource& in_;
    std::unique_ptr<uint8_t[]> buf_;
    State s_;
    uint64_t taken_ = 0;    // bytes consumed from the buffer before its current start
    uint64_t real_ = 0;     // bytes the source actually gave
    uint64_t overrun_ = 0;  // zero bytes supplied past the end
    bool eof_ = false;
    bool failed_ = false;
    Error error_{ErrorKind::Truncated};
};

// The reader's state as a local of a symbol loop, written back by sync() and
// when it goes out of scope. While one is alive, the reader is used only
// through it (or after sync()).
class BitCursor {
  public:
    explicit BitCursor(BitReader& br) : br_(br), s_(br.state()) {}
    ~BitCursor() { br_.setState(s_); }
    BitCursor(const BitCursor&) = delete;
    BitCursor& operator=(const BitCursor&) = delete;

    inline void refill() {
        if (!s_.refillFast()) [[unlikely]] {
            br_.setState(s_);
            br_.refillSlow();
            s_ = br_.state();
        }
    }
    inline uint32_t peek(unsigned n) const { return s_.peek(n); }
    inline void consume(unsigned n) { s_.consume(n); }
    inline uint32_t take(unsigned n) { return s_.take(n); }
    inline uint64_t window() const { return s_.bits; }
    // Bits the register holds: at least 56 after refill().
    inline unsigned available() const { return s_.count; }
    void sync() { br_.setState(s_); }

  private:
    BitReader& br_;
    BitReader::State s_;
};

}  // namespace lzh
