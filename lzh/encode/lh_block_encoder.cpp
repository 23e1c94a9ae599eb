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

// Bits an ideal code would need for these counts: the cheap stand-in for
// building Huffman tables just to compare two ways of cutting blocks.
double entropyBits(const uint32_t* freq, int n) {
    double total = 0, sum = 0;
    for (int i = 0; i < n; ++i) {
        if (freq[i] == 0) continue;
        total += freq[i];
        sum += freq[i] * std::log2(static_cast<double>(freq[i]));
    }
    return total > 0 ? total * std::log2(total) - sum : 0;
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
    : params_(params), blockSymbols_(std::clamp<uint32_t>(blockSymbols, 1, 65535)) {
    syms_.reserve(expectedBytes == 0 ? blockSymbols_
                                     : std::min<uint64_t>(blockSymbols_, expectedBytes + 1));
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
    if (syms_.empty()) return;
    writeBlock(out, syms_.data(), syms_.size(), cFreq_.data(), pFreq_.data());
    syms_.clear();
    cFreq_.fill(0);
    pFreq_.fill(0);
    segC_.fill(0);
    segP_.fill(0);
    segStart_ = 0;
}

void LhBlockEncoder::step(BitWriter& out) {
    const size_t n = syms_.size();
    if (n >= blockSymbols_) {
        flushBlock(out);
        return;
    }
    if (segStart_ > 0) {
        std::array<uint32_t, kNC> headC;
        std::array<uint32_t, kMaxPositionCodes> headP;
        for (int i = 0; i < kNC; ++i) headC[i] = cFreq_[i] - segC_[i];
        for (int i = 0; i < kMaxPositionCodes; ++i) headP[i] = pFreq_[i] - segP_[i];
        const double together =
            entropyBits(cFreq_.data(), kNC) + entropyBits(pFreq_.data(), kMaxPositionCodes);
        const double apart = entropyBits(headC.data(), kNC) +
                             entropyBits(headP.data(), kMaxPositionCodes) +
                             entropyBits(segC_.data(), kNC) +
                             entropyBits(segP_.data(), kMaxPositionCodes) + kTableBits;
        if (apart < together) {
            writeBlock(out, syms_.data(), segStart_, headC.data(), headP.data());
            syms_.erase(syms_.begin(), syms_.begin() + static_cast<std::ptrdiff_t>(segStart_));
            cFreq_ = segC_;
            pFreq_ = segP_;
        }
    }
    segStart_ = syms_.size();
    segC_.fill(0);
    segP_.fill(0);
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

    const bool cCoded = cUsed >= 2;
    const bool pCoded = pUsed >= 2;
    for (size_t k = 0; k < count; ++k) {
        const uint32_t s = syms[k];
        const uint32_t c = s & 0x1FF;
        if (cCoded) out.put(cCode[c], cLen[c]);
        if (c < kFirstLengthSymbol) continue;
        const uint32_t p = s >> 9;
        const uint32_t pc = positionCode(p);
        if (pCoded) out.put(pCode[pc], pLen[pc]);
        if (unsigned extra = positionExtraBits(pc)) out.put(p, static_cast<int>(extra));
    }
}

}  // namespace lzh
