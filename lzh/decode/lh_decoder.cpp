// lh_decoder.cpp - block tables and the symbol loop of -lh4-..-lh7-.
//
// Per block: a 16-bit symbol count, the code-length code (T), the
// literal/length code (C) coded with T, and the position code (P). Every count,
// run and symbol read from the stream is bounded before it indexes anything;
// the tables refuse codes that are not complete.
#include "lzh/decode/lh_decoder.h"

#include <algorithm>
#include <array>

#include "lzh/decode/bit_reader.h"
#include "lzh/decode/flat_decode.h"
#include "lzh/decode/huffman_table.h"
#include "lzh/decode/output_window.h"

namespace lzh {
namespace {

// Primary lookup widths: most literal/length codes are 12 bits or less.
constexpr unsigned kCTableBits = 12;
constexpr unsigned kPTableBits = 8;
constexpr unsigned kTTableBits = 8;

class LhBlockDecoder {
  public:
    LhBlockDecoder(const LhParams& p, BitReader& br) : p_(p), br_(br) {}

    // Reads one block header; returns its symbol count.
    Expected<uint32_t> readBlockHeader() {
        uint32_t count = br_.read(kBlockCountBits);
        if (count == 0) return corrupt(Fault::BlockWithoutSymbols);
        if (auto s = readPtLengths(kNT, kTBit, true, t_); !s) return std::move(s).error();
        if (auto s = readCLengths(); !s) return std::move(s).error();
        if (auto s = readPtLengths(p_.np, static_cast<unsigned>(p_.pbit), false, p_table_); !s)
            return std::move(s).error();
        return count;
    }

    const LhParams& params() const { return p_; }
    const HuffmanTable& c() const { return c_; }
    const HuffmanTable& p() const { return p_table_; }

  private:
    // The T and P tables share one form: a count, then 3-bit lengths where 7
    // continues in unary.
    Status readPtLengths(int maxN, unsigned nbits, bool special, HuffmanTable& table) {
        uint32_t n = br_.read(nbits);
        if (n == 0) {
            uint32_t v = br_.read(nbits);
            if (v >= static_cast<uint32_t>(maxN))
                return corrupt(special ? Fault::LengthTableSingleCodeOutOfRange
                                       : Fault::PositionTableSingleCodeOutOfRange);
            table.setSingle(static_cast<uint16_t>(v));
            return {};
        }
        if (n > static_cast<uint32_t>(maxN))
            return corrupt(special ? Fault::LengthTableCountOutOfRange
                                   : Fault::PositionTableCountOutOfRange);
        std::array<uint8_t, kNT> lengths{};  // kNT >= every NP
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

    Status readCLengths() {
        uint32_t n = br_.read(kCBit);
        if (n == 0) {
            uint32_t v = br_.read(kCBit);
            if (v >= static_cast<uint32_t>(kNC))
                return corrupt(Fault::LiteralTableSingleCodeOutOfRange);
            c_.setSingle(static_cast<uint16_t>(v));
            return {};
        }
        if (n > static_cast<uint32_t>(kNC)) return corrupt(Fault::LiteralTableCountOver510);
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
        return c_.build(lengths);
    }

    const LhParams& p_;
    BitReader& br_;
    HuffmanTable t_{kTTableBits};
    HuffmanTable c_{kCTableBits};
    HuffmanTable p_table_{kPTableBits};
};

// The items of -lh4-..-lh7-: block after block, each symbol a literal or a
// match, read straight into the window.
class LhItems final : public FlatCodec {
  public:
    LhItems(const LhParams& p, BitReader& br) : block_(p, br) {}

    Status fill(BitReader& br, FlatRun& run) override {
        uint8_t* const base = run.base;
        const size_t limit = run.limit;
        const size_t end = run.end;
        size_t pos = run.pos;
        while (pos < limit) {
            if (n_ == 0) {
                auto count = block_.readBlockHeader();
                if (!count) {
                    run.pos = pos;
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
                    base[pos++] = static_cast<uint8_t>(sym);
                    // At least 40 bits remain: a second literal needs no refill.
                    if (n == 0 || pos >= limit) break;
                    sym = ct.decode(bits);
                    --n;
                    if (sym < kFirstLengthSymbol) {
                        base[pos++] = static_cast<uint8_t>(sym);
                        continue;
                    }
                    bits.refill();
                }
                size_t len = matchLength(sym);
                uint32_t pc = pt.decode(bits);
                if (pc >= np_) {
                    run.pos = pos;
                    return corrupt(Fault::PositionOverWindow);
                }
                const unsigned extra = positionExtraBits(pc);
                size_t dist = extra == 0 ? pc : (size_t{1} << extra) | bits.take(extra);
                len = std::min(len, end - pos);
                OutputWindow::copyMatch(base + pos, dist + 1, len);
                pos += len;
            }
            n_ = n;
            bits.sync();
            if (br.exhausted()) break;
        }
        run.pos = pos;
        return {};
    }

  private:
    LhBlockDecoder block_;
    uint32_t n_ = 0;  // symbols left in the current block
    const uint32_t np_ = static_cast<uint32_t>(block_.params().np);
};

}  // namespace

Status decodeLh(const LhParams& params, ByteSource& in, uint64_t originalSize, ByteSink& out,
                const ProgressFn& progress) {
    static_assert(kMaxPositionCodes <= kNT);
    BitReader br(in);
    // The position code can name distances up to 2^(np-1): the window for
    // -lh5- to -lh7-, but twice the 4 KiB window for -lh4-. Keeping that much
    // history makes every distance the code can express a safe copy.
    const size_t history = std::max(size_t{1} << params.dictBits, size_t{1} << (params.np - 1));
    OutputWindow win(history, ' ', out);
    LhItems items(params, br);
    return decodeFlat(br, win, originalSize, progress, items);
}

}  // namespace lzh
