// small_prefix_code.h - a canonical prefix code over a few dozen symbols,
// decoded one bit at a time.
//
// For the adaptive methods that send a new small code every few KiB (-pm2-):
// too few symbols to pay for lookup tables, and their lengths may exceed the
// 16 bits HuffmanTable is built for. Codes are assigned as HuffmanTable
// assigns them (shorter first, equal lengths in symbol order). A code may be
// incomplete; a bit string that names no symbol is CorruptData when it is
// met. An over-full code is refused when it is set.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "lzh/common/error.h"
#include "lzh/decode/bit_reader.h"

namespace lzh {

class SmallPrefixCode {
  public:
    static constexpr unsigned kMaxSymbols = 32;
    static constexpr unsigned kMaxLength = 32;

    // The code that names `symbol` with no bits at all.
    void setSingle(uint8_t symbol) {
        single_ = true;
        sorted_[0] = symbol;
    }

    // Lengths of 0 leave a symbol out.
    Status set(std::span<const uint8_t> lengths) {
        if (lengths.size() > kMaxSymbols) return corrupt(Fault::PrefixTooManySymbols);
        count_.fill(0);
        for (uint8_t len : lengths) {
            if (len > kMaxLength) return corrupt(Fault::PrefixLengthOver32);
            ++count_[len];
        }
        count_[0] = 0;
        uint64_t open = 1;  // codes still free at the current length
        for (unsigned len = 1; len <= kMaxLength; ++len) {
            open <<= 1;
            if (count_[len] > open) return corrupt(Fault::PrefixOversubscribed);
            open -= count_[len];
        }
        unsigned n = 0;
        for (unsigned len = 1; len <= kMaxLength; ++len)
            for (size_t sym = 0; sym < lengths.size(); ++sym)
                if (lengths[sym] == len) sorted_[n++] = static_cast<uint8_t>(sym);
        single_ = false;
        return {};
    }

    Expected<uint8_t> decode(BitReader& br) const {
        if (single_) return sorted_[0];
        uint64_t code = 0;   // the bits read so far
        uint64_t first = 0;  // the first code of the current length
        unsigned index = 0;  // sorted_ index of that code's symbol
        for (unsigned len = 1; len <= kMaxLength; ++len) {
            code |= br.read(1);
            if (code - first < count_[len]) return sorted_[index + (code - first)];
            index += count_[len];
            first = (first + count_[len]) << 1;
            code <<= 1;
        }
        return corrupt(Fault::BitsMatchNoSymbol);
    }

  private:
    std::array<uint32_t, kMaxLength + 1> count_{};
    std::array<uint8_t, kMaxSymbols> sorted_{};
    bool single_ = true;  // a fresh code names symbol 0 with no bits
};

}  // namespace lzh
