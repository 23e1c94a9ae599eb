// lh_block_encoder.cpp - block layout: COUNT, T table, C table, P table, symbols.
#include "lzh/lh_block_encoder.h"

#include <algorithm>
#include <cassert>

#include "lzh/huffman_builder.h"

namespace lzh {
namespace {

// T-table symbols that carry a run of zero C lengths.
constexpr int kZeroOne = 0;    // one zero
constexpr int kZeroShort = 1;  // 3..18 zeros, 4 extra bits
constexpr int kZeroLong = 2;   // 20..531 zeros, 9 extra bits

// Symbols from 3 up stand for a C length plus 2 and leave extra at 0.
struct TSymbol {
    uint8_t symbol;
    uint16_t extra;  // run length bits for kZeroShort / kZeroLong
};

// Trailing zero lengths are left out of a table, whose stored count tells where it stops.
int usedLength(const uint8_t* len, int n) {
    while (n > 0 && len[n - 1] == 0) --n;
    return n;
}

// The C lengths as T symbols, zero runs folded as LHa readers expect.
void cLengthsToTSymbols(const uint8_t* len, int n, std::vector<TSymbol>& out) {
    out.clear();
    for (int i = 0; i < n;) {
        if (len[i] != 0) {
            // The shift by 2 clears the three run symbols: length 1 becomes 3, length 16 becomes
            // 18.
            out.push_back({static_cast<uint8_t>(len[i] + 2), 0});
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < n && len[i + run] == 0) ++run;
        i += run;
        if (run <= 2) {
            for (int k = 0; k < run; ++k) out.push_back({kZeroOne, 0});
        } else if (run <= 18) {
            out.push_back({kZeroShort, static_cast<uint16_t>(run - 3)});
        } else if (run == 19) {
            // 19 falls between the two run forms, so it is split into one zero and a run of 18 (15
            // + 3).
            out.push_back({kZeroOne, 0});
            out.push_back({kZeroShort, 15});
        } else {
            out.push_back({kZeroLong, static_cast<uint16_t>(run - 20)});
        }
    }
}

}  // namespace

// params is kept by reference and must outlive the encoder. The clamp keeps COUNT within its 16
// bits, and a limit of 0 would make an empty block report itself full.
LhBlockEncoder::LhBlockEncoder(const LhParams& params, uint32_t blockSymbols)
    : params_(params), blockSymbols_(std::clamp<uint32_t>(blockSymbols, 1, 65535)) {
    syms_.reserve(blockSymbols_);
}

// Writes the count n, then each length. After the first specialIndex lengths, two bits give how
// many zeros follow (0 to 3), and those are skipped. Passing -1 turns this off, since i is at
// least 1 when compared.
void LhBlockEncoder::writeCodeLengths(BitWriter& out, const uint8_t* len, int n, int lengthBits,
                                      int specialIndex) {
    out.put(static_cast<uint32_t>(n), lengthBits);
    for (int i = 0; i < n;) {
        int k = len[i++];
        // 6 goes out as 110, 7 as 1110 and 8 as 11110.
        if (k <= 6)
            out.put(static_cast<uint32_t>(k), 3);
        else  // 7 + m is m + 3 one-bits then a zero
            out.put((1u << (k - 3)) - 2, k - 3);
        if (i == specialIndex) {
            int j = i;
            while (j < n && j < specialIndex + 3 && len[j] == 0) ++j;
            out.put(static_cast<uint32_t>(j - i), 2);
            i = j;
        }
    }
}

// Tables are built from the frequencies gathered by literal() and match(), then written ahead of
// the symbols that use them. Nothing carries over to the next block but the bit position in out.
void LhBlockEncoder::flushBlock(BitWriter& out) {
    if (syms_.empty()) return;
    const int np = params_.np;

    std::array<uint8_t, kNC> cLen{};
    std::array<uint16_t, kNC> cCode{};
    std::array<uint8_t, 18> pLen{};
    std::array<uint16_t, 18> pCode{};
    const int cUsed = buildHuffmanLengths(cFreq_, kMaxCodeLength, cLen);
    const int pUsed = buildHuffmanLengths(std::span(pFreq_.data(), np), kMaxCodeLength,
                                          std::span(pLen.data(), np));

    // literal() and match() do not check the limit, so the caller must flush once full() is true
    // for the count to fit.
    out.put(static_cast<uint32_t>(syms_.size()), 16);

    if (cUsed < 2) {
        // One symbol: T and C in their single-value forms, zero bits per symbol.
        const uint32_t only = syms_[0] & 0x1FF;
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
        // One T symbol is enough when, say, 256 literals all have length 8: each is T symbol 10,
        // named here once and then coded in zero bits.
        if (tUsed < 2) {
            out.put(0, kTBit);
            out.put(tsyms[0].symbol, kTBit);
        } else {
            buildCanonicalCodes(tLen, tCode);
            writeCodeLengths(out, tLen.data(), usedLength(tLen.data(), kNT), kTBit, 3);
        }
        out.put(static_cast<uint32_t>(nc), kCBit);
        for (const auto& t : tsyms) {
            // Run lengths follow their symbol even when the symbol itself takes no bits.
            if (tUsed >= 2) out.put(tCode[t.symbol], tLen[t.symbol]);
            if (t.symbol == kZeroShort)
                out.put(t.extra, 4);
            else if (t.symbol == kZeroLong)
                out.put(t.extra, kCBit);
        }
    }

    if (pUsed < 2) {
        // No match, or all at one position code: the single-value form.
        uint32_t only = 0;
        // With no matches in the block, only stays 0.
        for (int i = 0; i < np; ++i)
            if (pFreq_[i]) only = static_cast<uint32_t>(i);
        out.put(0, params_.pbit);
        out.put(only, params_.pbit);
    } else {
        buildCanonicalCodes(std::span(pLen.data(), np), std::span(pCode.data(), np));
        // The P table has no zero-skip field, unlike the T table.
        writeCodeLengths(out, pLen.data(), usedLength(pLen.data(), np), params_.pbit, -1);
    }

    const bool cCoded = cUsed >= 2;
    const bool pCoded = pUsed >= 2;
    // A symbol whose table has the single-value form writes no code, but a match still writes its
    // low distance bits.
    for (uint32_t s : syms_) {
        const uint32_t c = s & 0x1FF;
        if (cCoded) out.put(cCode[c], cLen[c]);
        if (c < 256) continue;
        const uint32_t p = s >> 9;
        const uint32_t pc = positionCode(p);
        if (pCoded) out.put(pCode[pc], pLen[pc]);
        // For distance 6, p is 5 (binary 101) and pc is 3, so the two bits 01 follow. Codes 0 and
        // 1 already name p completely.
        if (pc > 1) out.put(p, static_cast<int>(pc - 1));  // the bits below the leading one
    }

    // Counts left over would give codes to symbols the next block does not contain.
    syms_.clear();
    cFreq_.fill(0);
    pFreq_.fill(0);
}

}  // namespace lzh
