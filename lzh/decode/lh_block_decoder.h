// lh_block_decoder.h - the pieces of the -lh4-..-lh7- decoder that a whole
// member and a segment of one (lh_segment_decoder.h) share: a block's tables,
// the two codings of its items, and the symbol loop. Internal to lzh/decode.
//
// Per block: a 16-bit symbol count, the code-length code (T), the
// literal/length code (C) coded with T, and the position code (P). Every count,
// run and symbol read from the stream is bounded before it indexes anything;
// the tables refuse codes that are not complete.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "lzh/common/error.h"
#include "lzh/decode/bit_reader.h"
#include "lzh/decode/flat_decode.h"
#include "lzh/decode/huffman_table.h"
#include "lzh/decode/output_window.h"
#include "lzh/format/method_table.h"

namespace lzh::detail {

// The stub compiles lh_decoder.cpp at -O2 for its symbol loop
// (cmake/SmallStatic.cmake, LZH_SMALL_COPY marks its copy); what is read once
// a block stays at -Os there, or the stub outgrows its 256 KiB.
#ifdef LZH_SMALL_COPY
#define LZH_ONCE_A_BLOCK [[gnu::optimize("Os")]]
#else
#define LZH_ONCE_A_BLOCK
#endif

// Primary lookup widths: most literal/length codes are 12 bits or less.
inline constexpr unsigned kCTableBits = 12;
inline constexpr unsigned kPTableBits = 8;
inline constexpr unsigned kTTableBits = 8;
// The longest T or P length list: LHark's 6-bit P count.
inline constexpr int kMaxPtLengths = 63;

class LhBlockDecoder {
  public:
    LhBlockDecoder(const LhParams& p, BitReader& br) : p_(p), br_(br) {}

    // Reads one block header; returns its symbol count.
    LZH_ONCE_A_BLOCK Expected<uint32_t> readBlockHeader() {
        uint32_t count = br_.read(kBlockCountBits);
        if (count == 0) return corrupt(Fault::BlockWithoutSymbols);
        if (auto s = readPtLengths(kNT, kNT, kTBit, true, t_); !s) return std::move(s).error();
        if (auto s = readCLengths(); !s) return std::move(s).error();
        if (auto s =
                readPtLengths(p_.pTableMax, p_.np, static_cast<unsigned>(p_.pbit), false, p_table_);
            !s)
            return std::move(s).error();
        return count;
    }

    const LhParams& params() const { return p_; }
    const HuffmanTable& c() const { return c_; }
    const HuffmanTable& p() const { return p_table_; }

  private:
    // The T and P tables share one form: a count (at most maxN), then 3-bit
    // lengths where 7 continues in unary. A single code must be a symbol
    // below `symbols`.
    LZH_ONCE_A_BLOCK Status readPtLengths(int maxN, int symbols, unsigned nbits, bool special,
                                          HuffmanTable& table) {
        uint32_t n = br_.read(nbits);
        if (n == 0) {
            uint32_t v = br_.read(nbits);
            if (v >= static_cast<uint32_t>(symbols))
                return corrupt(special ? Fault::LengthTableSingleCodeOutOfRange
                                       : Fault::PositionTableSingleCodeOutOfRange);
            table.setSingle(static_cast<uint16_t>(v));
            return {};
        }
        if (n > static_cast<uint32_t>(maxN))
            return corrupt(special ? Fault::LengthTableCountOutOfRange
                                   : Fault::PositionTableCountOutOfRange);
        std::array<uint8_t, kMaxPtLengths> lengths{};
        uint32_t i = 0;
        while (i < n) {
            br_.refill();
            uint32_t len = br_.peek(kPtLengthBits);
            if (len < kPtEscapeLength) {
                br_.consume(kPtLengthBits);
            } else {
                // Unary continuation: count the 1-bits after "111".
                uint64_t rest = br_.window() << kPtLengthBits;
                unsigned ones = static_cast<unsigned>(__builtin_clzll(~rest | 1));
                if (kPtEscapeLength + ones > kMaxCodeLength)
                    return corrupt(special ? Fault::LengthTableCodeOver16
                                           : Fault::PositionTableCodeOver16);
                br_.consume(kPtLengthBits + ones + 1);
                len = kPtEscapeLength + ones;
            }
            lengths[i++] = static_cast<uint8_t>(len);
            if (special && i == kTSpecialIndex) {
                // Zeros beyond n are harmless; LHa itself writes 3 when n is 3.
                uint32_t z = br_.read(kTSpecialZeroBits);
                i = std::min(i + z, n);
            }
        }
        return table.build(std::span<const uint8_t>(lengths.data(), static_cast<size_t>(maxN)));
    }

    LZH_ONCE_A_BLOCK Status readCLengths() {
        const auto nc = static_cast<uint32_t>(p_.nc);
        uint32_t n = br_.read(kCBit);
        if (n == 0) {
            uint32_t v = br_.read(kCBit);
            if (v >= nc) return corrupt(Fault::LiteralTableSingleCodeOutOfRange);
            c_.setSingle(static_cast<uint16_t>(v));
            return {};
        }
        if (n > nc)
            return corrupt(nc == kNC ? Fault::LiteralTableCountOver510
                                     : Fault::LiteralTableCountOver289);
        std::array<uint8_t, kNC> lengths{};
        uint32_t i = 0;
        while (i < n) {
            br_.refill();
            uint16_t t = t_.decode(br_);
            if (t == HuffmanTable::kNoSymbol) return corrupt(Fault::LiteralCodeNotInLengthTable);
            if (t > kTLengthBase) {
                lengths[i++] = static_cast<uint8_t>(t - kTLengthBase);
                continue;
            }
            uint32_t run = t == kZeroRunOne     ? 1
                           : t == kZeroRunShort ? br_.take(kShortZeroRunBits) + kShortZeroRunMin
                                                : br_.take(kLongZeroRunBits) + kLongZeroRunMin;
            if (run > n - i) return corrupt(Fault::LiteralZeroRunOverCount);
            i += run;  // lengths are already zero
        }
        // A block has symbols, so a code without any is corrupt here, once,
        // rather than at every symbol.
        if (std::all_of(lengths.begin(), lengths.end(), [](uint8_t l) { return l == 0; }))
            return corrupt(Fault::LiteralCodeUnmatched);
        return c_.build(std::span<const uint8_t>(lengths.data(), nc));
    }

    const LhParams& p_;
    BitReader& br_;
    HuffmanTable t_{kTTableBits};
    HuffmanTable c_{kCTableBits};
    HuffmanTable p_table_{kPTableBits};
};

// LHA's items: a length symbol is the length; a position class c > 1 is
// 2^(c-1) plus c-1 more bits.
struct LhaItems {
    template <class Bits>
    static size_t length(uint32_t sym, Bits&) {
        return matchLength(sym);
    }
    template <class Bits>
    static size_t distanceMinusOne(uint32_t pc, Bits& bits) {
        const unsigned extra = positionExtraBits(pc);
        return extra == 0 ? pc : (size_t{1} << extra) | bits.take(extra);
    }
    // Every class an np-class code can name, plus one.
    static size_t history(const LhParams& p) { return size_t{1} << std::max(p.dictBits, p.np - 1); }
};

// LHark's items (lhasa's -lk7-): symbols 256-263 are lengths 3-10; each
// following four share an extra-bit count, one more every four, their
// ranges running on from 11 to 514; 288 is 514 itself. Position classes 0-3
// are distances 1-4; from 4 on, two classes split each power of two, the odd
// one its upper half.
struct LharkItems {
    static constexpr uint32_t kShortLengths = 8;     // 256-263: no extra bits
    static constexpr uint32_t kLongestSymbol = 288;  // kLharkMaxMatch, no extra bits
    template <class Bits>
    static size_t length(uint32_t sym, Bits& bits) {
        const uint32_t k = sym - kFirstLengthSymbol;
        if (k < kShortLengths) return k + kMinMatch;
        if (sym == kLongestSymbol) return kLharkMaxMatch;
        const unsigned extra = (sym - 260) / 4;
        return ((size_t{4} + (sym & 3)) << extra) + bits.take(extra) + kMinMatch;
    }
    template <class Bits>
    static size_t distanceMinusOne(uint32_t pc, Bits& bits) {
        if (pc < 4) return pc;
        const unsigned extra = (pc - 2) / 2;
        return ((size_t{2} + (pc & 1)) << extra) + bits.take(extra);
    }
    static size_t history(const LhParams& p) { return size_t{1} << p.dictBits; }
};
static_assert(LharkItems::kLongestSymbol == kLharkNC - 1);

// The items of the family: block after block, each symbol a literal or a
// match, read straight into the window. At most 16 + 6 + 16 + 18 bits per
// match (C symbol, length bits, P symbol, distance bits) after a refill.
template <class Items>
class LhItems final : public FlatCodec {
  public:
    LhItems(const LhParams& p, BitReader& br) : block_(p, br) {}

    Status fill(BitReader& br, FlatRun& run) override {
        return fillInto(br, run.base, run.pos, run.limit, run.end);
    }

    // fill() into values instead of bytes, for a segment whose window is not
    // known yet: a value below 256 is a byte, 256 + i byte i of the window
    // before (16 bits hold the placeholders of a window of up to 32 KiB, 32 of
    // a larger one). base[0, pos) are values already; base has kValueSlack
    // values of room past `end`.
    // With V of one byte, bytes after a window that is known: kByteSlack of
    // room then, for the 16-byte steps of the copies.
    template <class V>
    Status fillValues(BitReader& br, V* base, size_t& pos, size_t limit, size_t end) {
        return fillInto(br, base, pos, limit, end);
    }
    static constexpr size_t kValueSlack = 16;
    static constexpr size_t kByteSlack = 16;

    // Whether the last block read has no symbols left: the stream is at a
    // block boundary.
    bool betweenBlocks() const { return n_ == 0; }

  private:
    // Copies a match of values as OutputWindow::copyMatch() copies bytes.
    template <class V>
    static void copyMatch(V* dst, size_t dist, size_t len) {
        const V* src = dst - dist;
        V* end = dst + len;
        // 32 bytes a step where a step cannot overlap its source: half the
        // steps of 16, and a long match is as long in values as in bytes.
        constexpr size_t kWide = 32 / sizeof(V);
        static_assert(kWide <= kValueSlack);
        if (dist >= kWide) {
            do {
                std::memcpy(dst, src, kWide * sizeof *dst);
                dst += kWide;
                src += kWide;
            } while (dst < end);
        } else if (dist >= 8) {
            do {
                std::memcpy(dst, src, 8 * sizeof *dst);
                dst += 8;
                src += 8;
            } while (dst < end);
        } else if (dist == 1) {
            std::fill(dst, end, *src);  // a run: indentation, zeros
        } else {
            while (dst < end) *dst++ = *src++;
        }
    }
    static void copyMatch(uint8_t* dst, size_t dist, size_t len) {
        OutputWindow::copyMatch(dst, dist, len);
    }

    // Items from base[pos] on while pos < limit, stopping early when the reader
    // is exhausted; a match may pass limit (the buffer has room) but is cut at
    // end. Inlined where it is called: the stub holds one loop, as before this
    // served two widths, and the bytes its size limit leaves are few.
    template <class T>
    [[gnu::always_inline]] Status fillInto(BitReader& br, T* const base, size_t& at,
                                           const size_t limit, const size_t end) {
        size_t pos = at;
        while (pos < limit) {
            if (n_ == 0) {
                auto count = block_.readBlockHeader();
                if (!count) {
                    at = pos;
                    return std::move(count).error();
                }
                n_ = *count;
            }
            const HuffmanTable::Lookup ct = block_.c().lookup();
            const HuffmanTable::Lookup pt = block_.p().lookup();
            uint32_t n = n_;
            BitCursor bits(br);
            while (n > 0 && pos < limit) {
                --n;
                bits.refill();
                uint32_t sym = ct.decode(bits);
                if (sym < kFirstLengthSymbol) {
                    base[pos++] = static_cast<T>(sym);
                    // At least 40 bits remain: a second literal needs no refill.
                    if (n == 0 || pos >= limit) break;
                    sym = ct.decode(bits);
                    --n;
                    if (sym < kFirstLengthSymbol) {
                        base[pos++] = static_cast<T>(sym);
                        continue;
                    }
                    bits.refill();
                }
                size_t len = Items::length(sym, bits);
                uint32_t pc = pt.decode(bits);
                if (pc >= np_) {
                    at = pos;
                    return corrupt(Fault::PositionOverWindow);
                }
                const size_t dist = Items::distanceMinusOne(pc, bits);
                len = std::min(len, end - pos);
                copyMatch(base + pos, dist + 1, len);
                pos += len;
            }
            n_ = n;
            bits.sync();
            if (br.exhausted()) break;
        }
        at = pos;
        return {};
    }

    LhBlockDecoder block_;
    uint32_t n_ = 0;  // symbols left in the current block
    const uint32_t np_ = static_cast<uint32_t>(block_.params().np);
};

}  // namespace lzh::detail
