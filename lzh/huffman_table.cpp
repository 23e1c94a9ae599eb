// huffman_table.cpp - canonical code assignment and the two-level lookup tables.
#include "lzh/huffman_table.h"

#include <algorithm>
#include <array>

#include "lzh/method_table.h"

namespace lzh {

// Every slot holds the bare symbol, so its length field in the bits from 16 up is zero and a
// lookup gives the same answer whatever bits come next. No entry points to a subtable, hence the
// cleared subMask_.
void HuffmanTable::setSingle(uint16_t symbol) {
    tableBits_ = primaryBits_;
    table_.assign(size_t{1} << tableBits_, symbol);  // length 0: nothing consumed
    subMask_ = 0;
}

// The lengths are checked before table_ is touched, so a length over 16 or an incomplete or
// oversubscribed set leaves the previous table in place. Lengths that are all zero are accepted
// and give a table of kNoSymbol.
Status HuffmanTable::build(std::span<const uint8_t> lengths) {
    std::array<uint32_t, kMaxCodeLength + 1> count{};
    for (uint8_t len : lengths) {
        if (len > kMaxCodeLength)
            return Error{ErrorKind::CorruptData, "ハフマン符号の長さが 16 を超えています", 0, {}};
        ++count[len];
    }
    // Absent symbols were counted at length 0. Left there, they would shift the first code
    // assigned below.
    count[0] = 0;
    uint32_t used = 0;
    // Each code takes its share of 65536 units: lengths 1, 2, 2 give 32768 + 16384 + 16384,
    // exactly full.
    for (int len = 1; len <= kMaxCodeLength; ++len) used += count[len] << (kMaxCodeLength - len);
    if (used == 0) {
        setSingle(kNoSymbol);
        return {};
    }
    if (used != (1u << kMaxCodeLength))
        return Error{ErrorKind::CorruptData,
                     used > (1u << kMaxCodeLength)
                         ? "ハフマン符号の長さの組が多すぎて符号になりません"
                         : "ハフマン符号の長さの組が足りず符号に欠けがあります",
                     0,
                     {}};

    // The first code of each length: for lengths 1, 2, 2, next[1] is 0 and next[2] is 2, so the
    // codes are 0, 10, 11.
    std::array<uint32_t, kMaxCodeLength + 2> next{};
    uint32_t code = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }

    // A code whose longest length is shorter than the primary width gets a
    // table only that wide: a small member's block fills a few hundred entries,
    // not thousands.
    unsigned longest = kMaxCodeLength;
    while (count[longest] == 0) --longest;
    const unsigned pb = std::min(primaryBits_, longest);
    tableBits_ = pb;
    const unsigned subBits = kMaxCodeLength - pb;
    subMask_ = (1u << subBits) - 1;
    table_.assign(size_t{1} << pb, 0);
    for (size_t sym = 0; sym < lengths.size(); ++sym) {
        unsigned len = lengths[sym];
        if (len == 0) continue;
        uint32_t c = next[len]++;
        uint32_t entry = (len << 16) | static_cast<uint32_t>(sym);
        if (len <= pb) {
            // A short code owns every slot that begins with it: at pb 4, code 10 of length 2 fills
            // slots 8 to 11.
            size_t first = size_t{c} << (pb - len);
            std::fill_n(table_.begin() + static_cast<ptrdiff_t>(first), size_t{1} << (pb - len),
                        entry);
            continue;
        }
        size_t prefix = c >> (len - pb);
        // The first long code with this prefix appends the subtable, later ones share it. No short
        // code can own the slot, because the codes are prefix-free.
        if (!(table_[prefix] & kSubFlag)) {
            size_t start = table_.size();
            // The offset is stored in the low 16 bits of the primary entry.
            if (start + (size_t{1} << subBits) > 0xFFFF)
                return Error{ErrorKind::CorruptData, "ハフマン表が大きすぎます", 0, {}};
            table_.resize(start + (size_t{1} << subBits), 0);
            table_[prefix] = kSubFlag | static_cast<uint32_t>(start);
        }
        size_t start = table_[prefix] & 0xFFFF;
        uint32_t low = c & ((1u << (len - pb)) - 1);
        // At pb 12, a 14-bit code has two low bits, which pick 4 of the subtable's 16 entries.
        size_t first = start + (size_t{low} << (kMaxCodeLength - len));
        std::fill_n(table_.begin() + static_cast<ptrdiff_t>(first),
                    size_t{1} << (kMaxCodeLength - len), entry);
    }
    return {};
}

}  // namespace lzh
