// lh_block_encoder.cpp - block layout: COUNT, T table, C table, P table, symbols.
#include "lzh/encode/lh_block_encoder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <span>

#include "lzh/encode/huffman_builder.h"
#include "lzh/format/canonical_code.h"

namespace lzh {
namespace {

struct TSymbol {
    uint8_t symbol;
    uint16_t extra;  // run length bits for kZeroRunShort / kZeroRunLong
};

// What one block's tables cost, roughly: COUNT, the T table, some 150 C
// lengths and the P table. A split must save more than this.
constexpr double kTableBits = 800;

// n log2 n for the small counts that make up most of every table: the split
// test runs every segment over every symbol, and log2 was most of its time.
constexpr uint32_t kSmallCounts = 4096;
const std::array<float, kSmallCounts>& nLog2nTable() {
    static const auto table = [] {
        std::array<float, kSmallCounts> t{};
        for (uint32_t i = 1; i < kSmallCounts; ++i)
            t[i] = static_cast<float>(i * std::log2(static_cast<double>(i)));
        return t;
    }();
    return table;
}

double nLog2n(uint32_t n, const std::array<float, kSmallCounts>& small) {
    return n < kSmallCounts ? small[n] : n * std::log2(static_cast<double>(n));
}

// Bits an ideal code would need for counts a + b: the cheap stand-in for
// building Huffman tables just to compare two ways of cutting blocks.
double entropyBits(const uint32_t* a, const uint32_t* b, int n) {
    const auto& small = nLog2nTable();
    double total = 0, sum = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t f = a[i] + (b ? b[i] : 0);
        total += f;
        sum += nLog2n(f, small);
    }
    return total > 0 ? nLog2n(static_cast<uint32_t>(total), small) - sum : 0;
}

int usedLength(const uint8_t* len, int n) {
    while (n > 0 && len[n - 1] == 0) --n;
    return n;
}

// The C lengths as T symbols, zero runs folded as LHa readers expect.
void cLengthsToTSymbols(const uint8_t* len, int n, std::vector<TSymbol>& out) {
    out.clear();
    for (int i = 0; i < n;) {
        if (len[i] != 0) {
            out.push_back({static_cast<uint8_t>(len[i] + kTLengthBase), 0});
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < n && len[i + run] == 0) ++run;
        i += run;
        if (run <= 2) {
            for (int k = 0; k < run; ++k) out.push_back({kZeroRunOne, 0});
        } else if (run <= kShortZeroRunMax) {
            out.push_back({kZeroRunShort, static_cast<uint16_t>(run - kShortZeroRunMin)});
        } else if (run == kShortZeroRunMax + 1) {
            out.push_back({kZeroRunOne, 0});
            out.push_back({kZeroRunShort, kShortZeroRunMax - kShortZeroRunMin});
        } else {
            out.push_back({kZeroRunLong, static_cast<uint16_t>(run - kLongZeroRunMin)});
        }
    }
}

}  // namespace

LhBlockEncoder::LhBlockEncoder(const LhParams& params, uint32_t blockSymbols,
                               uint64_t expectedBytes)
    : params_(params), blockSymbols_(std::clamp<uint32_t>(blockSymbols, kSymbolsPerCheck, 65535)) {
    capacity_ = expectedBytes == 0
                    ? blockSymbols_
                    : std::clamp<uint64_t>(expectedBytes + 1, kSymbolsPerCheck, blockSymbols_);
    syms_.reset(new uint32_t[capacity_]);
    planStep();
}

void LhBlockEncoder::writeCodeLengths(BitWriter& out, const uint8_t* len, int n, int lengthBits,
                                      int specialIndex) {
    out.put(static_cast<uint32_t>(n), lengthBits);
    for (int i = 0; i < n;) {
        int k = len[i++];
        if (k < static_cast<int>(kPtEscapeLength))
            out.put(static_cast<uint32_t>(k), kPtLengthBits);
        else  // 7 + m is m + 3 one-bits then a zero
            out.put((1u << (k - 3)) - 2, k - 3);
        if (i == specialIndex) {
            int j = i;
            while (j < n && j < specialIndex + kTSpecialMaxZeros && len[j] == 0) ++j;
            out.put(static_cast<uint32_t>(j - i), kTSpecialZeroBits);
            i = j;
        }
    }
}

void LhBlockEncoder::flushBlock(BitWriter& out) {
    if (count_ == 0) return;
    for (int i = 0; i < kNC; ++i) headC_[i] += segC_[i];
    for (int i = 0; i < kMaxPositionCodes; ++i) headP_[i] += segP_[i];
    writeBlock(out, syms_.get(), count_, headC_.data(), headP_.data());
    count_ = 0;
    headC_.fill(0);
    headP_.fill(0);
    segC_.fill(0);
    segP_.fill(0);
    segStart_ = 0;
    planStep();
}

void LhBlockEncoder::reserve(size_t symbols) {
    if (count_ + symbols <= capacity_) return;
    const size_t room = std::max(count_ + symbols, std::min(2 * capacity_, blockSymbols_));
    std::unique_ptr<uint32_t[]> bigger(new uint32_t[room]);
    std::copy(syms_.get(), syms_.get() + count_, bigger.get());
    syms_ = std::move(bigger);
    capacity_ = room;
    planStep();
}

void LhBlockEncoder::step(BitWriter& out) {
    if (count_ + kSymbolsPerCheck > blockSymbols_) {
        flushBlock(out);
        return;
    }
    // The input is longer than expected: room for a whole block from now on.
    if (count_ + kSymbolsPerCheck > capacity_) reserve(blockSymbols_ - count_);
    if (count_ - segStart_ < kSegmentSymbols) {
        planStep();
        return;
    }
    if (segStart_ > 0) {
        const double together = entropyBits(headC_.data(), segC_.data(), kNC) +
                                entropyBits(headP_.data(), segP_.data(), kMaxPositionCodes);
        const double apart = entropyBits(headC_.data(), nullptr, kNC) +
                             entropyBits(headP_.data(), nullptr, kMaxPositionCodes) +
                             entropyBits(segC_.data(), nullptr, kNC) +
                             entropyBits(segP_.data(), nullptr, kMaxPositionCodes) + kTableBits;
        if (apart < together) {
            writeBlock(out, syms_.get(), segStart_, headC_.data(), headP_.data());
            std::copy(syms_.get() + segStart_, syms_.get() + count_, syms_.get());
            count_ -= segStart_;
            headC_.fill(0);
            headP_.fill(0);
        }
    }
    for (int i = 0; i < kNC; ++i) headC_[i] += segC_[i];
    for (int i = 0; i < kMaxPositionCodes; ++i) headP_[i] += segP_[i];
    segStart_ = count_;
    segC_.fill(0);
    segP_.fill(0);
    planStep();
}

void LhBlockEncoder::writeBlock(BitWriter& out, const uint32_t* syms, size_t count,
                                const uint32_t* cFreqIn, const uint32_t* pFreqIn) {
    const int np = params_.np;
    const std::span<const uint32_t> cFreq(cFreqIn, kNC);
    const std::span<const uint32_t> pFreqAll(pFreqIn, kMaxPositionCodes);

    std::array<uint8_t, kNC> cLen{};
    std::array<uint16_t, kNC> cCode{};
    std::array<uint8_t, kMaxPositionCodes> pLen{};
    std::array<uint16_t, kMaxPositionCodes> pCode{};
    const int cUsed = buildHuffmanLengths(cFreq, kMaxCodeLength, cLen);
    const int pUsed =
        buildHuffmanLengths(pFreqAll.first(np), kMaxCodeLength, std::span(pLen.data(), np));

    out.put(static_cast<uint32_t>(count), kBlockCountBits);

    if (cUsed < 2) {
        // One symbol: T and C in their single-value forms, zero bits per symbol.
        const uint32_t only = syms[0] & 0x1FF;
        out.put(0, kTBit);
        out.put(0, kTBit);
        out.put(0, kCBit);
        out.put(only, kCBit);
    } else {
        buildCanonicalCodes(cLen, cCode);
        const int nc = usedLength(cLen.data(), kNC);
        std::vector<TSymbol> tsyms;
        tsyms.reserve(nc);
        cLengthsToTSymbols(cLen.data(), nc, tsyms);

        std::array<uint32_t, kNT> tFreq{};
        for (const auto& t : tsyms) ++tFreq[t.symbol];
        std::array<uint8_t, kNT> tLen{};
        std::array<uint16_t, kNT> tCode{};
        const int tUsed = buildHuffmanLengths(tFreq, kMaxCodeLength, tLen);
        if (tUsed < 2) {
            out.put(0, kTBit);
            out.put(tsyms[0].symbol, kTBit);
        } else {
            buildCanonicalCodes(tLen, tCode);
            writeCodeLengths(out, tLen.data(), usedLength(tLen.data(), kNT), kTBit, kTSpecialIndex);
        }
        out.put(static_cast<uint32_t>(nc), kCBit);
        for (const auto& t : tsyms) {
            if (tUsed >= 2) out.put(tCode[t.symbol], tLen[t.symbol]);
            if (t.symbol == kZeroRunShort)
                out.put(t.extra, kShortZeroRunBits);
            else if (t.symbol == kZeroRunLong)
                out.put(t.extra, kLongZeroRunBits);
        }
    }

    if (pUsed < 2) {
        // No match, or all at one position code: the single-value form.
        uint32_t only = 0;
        for (int i = 0; i < np; ++i)
            if (pFreqAll[i]) only = static_cast<uint32_t>(i);
        out.put(0, params_.pbit);
        out.put(only, params_.pbit);
    } else {
        buildCanonicalCodes(std::span(pLen.data(), np), std::span(pCode.data(), np));
        writeCodeLengths(out, pLen.data(), usedLength(pLen.data(), np), params_.pbit, -1);
    }

    // Tables of fewer than two symbols have all lengths 0 (huffman_builder.h),
    // so their codes take no bits here. A symbol leaves in one put: its C
    // code, then for a match the P code and the extra bits, at most 47 bits.
    BitWriter::Cursor bits(out);
    for (size_t k = 0; k < count; ++k) {
        const uint32_t s = syms[k];
        const uint32_t c = s & 0x1FF;
        const uint32_t p = s >> 9;  // 0 for a literal
        const uint32_t pc = positionCode(p);
        const unsigned extra = positionExtraBits(pc);
        const uint64_t isMatch = c >= kFirstLengthSymbol ? ~uint64_t{0} : 0;
        const unsigned pn = static_cast<unsigned>(isMatch & (pLen[pc] + extra));
        const uint64_t pv = isMatch & ((uint64_t{pCode[pc]} << extra) | (p & ((1u << extra) - 1)));
        bits.put(uint64_t{cCode[c]} << pn | pv, static_cast<int>(cLen[c] + pn));
    }
}

}  // namespace lzh
