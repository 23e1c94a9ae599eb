// bit_joiner.h - lays bit streams end to end as one byte stream.
//
// A part of a member's stream ends on a block boundary but at any bit, and the
// next part's first block must start at the very next bit: so each part is
// shifted by the bits the parts before it left in their last byte. One pass
// over the compressed bytes, in order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"

namespace lzh {

class BitJoiner {
  public:
    explicit BitJoiner(ByteSink& out) : out_(out) {}

    // Appends the first `bits` bits of `bytes` (most significant bit first).
    Status append(std::span<const uint8_t> bytes, uint64_t bits);
    // Writes the last partial byte, padded with zero bits.
    Status finish();

    uint64_t bits() const { return bits_; }
    uint64_t bytes() const { return (bits_ + 7) / 8; }

  private:
    ByteSink& out_;
    std::vector<uint8_t> buf_;  // shifted bytes on their way out
    uint8_t carry_ = 0;         // pending bits, from the top
    int carryBits_ = 0;         // 0..7
    uint64_t bits_ = 0;
};

}  // namespace lzh
