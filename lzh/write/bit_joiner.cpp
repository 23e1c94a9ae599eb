// bit_joiner.cpp - the shifted copy.
#include "lzh/write/bit_joiner.h"

#include <algorithm>

namespace lzh {
namespace {

// Shifted bytes go out in writes of this size.
constexpr size_t kBlock = size_t{1} << 16;

}  // namespace

Status BitJoiner::append(std::span<const uint8_t> bytes, uint64_t bits) {
    if (bits > uint64_t{bytes.size()} * 8) return invalidRequest(Fault::BitsOverBytes);
    bits_ += bits;
    const size_t whole = static_cast<size_t>(bits / 8);
    const int rest = static_cast<int>(bits % 8);
    const uint8_t* p = bytes.data();
    // With no bits pending, input and output bytes line up and go out without a copy.
    if (carryBits_ == 0) {
        if (whole > 0)
            if (auto s = out_.write(p, whole); !s) return s;
    } else {
        // Each output byte: the pending bits, then the top of the next input byte.
        const int s = carryBits_;
        buf_.resize(std::min(whole, kBlock));
        for (size_t at = 0; at < whole;) {
            const size_t n = std::min(whole - at, kBlock);
            uint8_t* o = buf_.data();
            // With 3 pending bits 101 and the next byte 11111111, 10111111 goes out and 111 is the
            // new carry. Whole bytes leave carryBits_ as it was.
            o[0] = static_cast<uint8_t>(carry_ | p[at] >> s);
            for (size_t i = 1; i < n; ++i)
                o[i] = static_cast<uint8_t>(p[at + i - 1] << (8 - s) | p[at + i] >> s);
            carry_ = static_cast<uint8_t>(p[at + n - 1] << (8 - s));
            if (auto st = out_.write(o, n); !st) return st;
            at += n;
        }
    }
    if (rest > 0) {
        // Keeps the top `rest` bits only: for 3 the mask's low byte is 0xE0. Stray bits below
        // would be ORed into the next part.
        const auto last = static_cast<uint8_t>(p[whole] & (0xFF00u >> rest));
        carry_ = static_cast<uint8_t>(carry_ | last >> carryBits_);
        if (carryBits_ + rest >= 8) {
            if (auto s = out_.write(&carry_, 1); !s) return s;
            // With 6 bits pending and 5 more, 2 fill the byte and 3 stay. When the sum is exactly
            // 8, carry_ becomes 0, as the aligned case needs.
            carry_ = static_cast<uint8_t>(last << (8 - carryBits_));
            carryBits_ += rest - 8;
        } else {
            carryBits_ += rest;
        }
    }
    return {};
}

Status BitJoiner::finish() {
    if (carryBits_ == 0) return {};
    carryBits_ = 0;
    // The bits below the pending ones are already zero, which is the padding.
    return out_.write(&carry_, 1);
}

}  // namespace lzh
