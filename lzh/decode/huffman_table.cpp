// huffman_table.cpp - the two-level lookup tables of a canonical code.
#include "lzh/decode/huffman_table.h"

#include <algorithm>

#include "lzh/format/canonical_code.h"

namespace lzh {

// Puts tableBits_ back to the full width, since an earlier build() may have narrowed it and
// lookup() derives its shift from it.
void HuffmanTable::setSingle(uint16_t symbol) {
    tableBits_ = primaryBits_;
    table_.assign(size_t{1} << tableBits_, symbol);  // length 0: nothing consumed
    subMask_ = 0;
}

Status HuffmanTable::build(std::span<const uint8_t> lengths) {
    for (uint8_t len : lengths)
        if (len > kMaxCodeLength) return corrupt(Fault::CodeLengthOver16);
    const LengthCounts count = countLengths(lengths);
    const uint32_t used = codeSpaceUsed(count);
    // Tested before completeness, which an empty code would fail; past here some length is
    // non-zero, so the search for the longest one stops.
    if (used == 0) {
        setSingle(kNoSymbol);
        return {};
    }
    // A code of length len fills 2^(16-len) of 65536 slots: lengths 1, 2, 2 give 32768 + 16384 +
    // 16384, while a lone length 1 is refused as incomplete.
    if (used != (1u << kMaxCodeLength))
        return corrupt(used > (1u << kMaxCodeLength) ? Fault::CodeOversubscribed
                                                     : Fault::CodeIncomplete);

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
    Status status;
    forEachCanonicalCode(lengths, count, [&](size_t sym, unsigned len, uint32_t c) {
        // Returning leaves only this call, so codes after a failure are skipped here.
        if (!status) return;
        const uint32_t entry = (len << 16) | static_cast<uint32_t>(sym);
        if (len <= pb) {
            // With pb 8, the 3-bit code 101 fills entries 160 to 191, whatever the 5 bits after
            // it.
            size_t first = size_t{c} << (pb - len);
            std::fill_n(table_.begin() + static_cast<ptrdiff_t>(first), size_t{1} << (pb - len),
                        entry);
            return;
        }
        size_t prefix = c >> (len - pb);
        if (!(table_[prefix] & kSubFlag)) {
            size_t start = table_.size();
            // decode() takes the start from an entry's low 16 bits, so it must fit there.
            if (start + (size_t{1} << subBits) > 0xFFFF) {
                status = corrupt(Fault::HuffmanTableTooLarge);
                return;
            }
            table_.resize(start + (size_t{1} << subBits), 0);
            table_[prefix] = kSubFlag | static_cast<uint32_t>(start);
        }
        size_t start = table_[prefix] & 0xFFFF;
        // With pb 12, the 14-bit code 0x3FFE has prefix 0xFFF and low 2, filling 4 entries from
        // start + 8.
        uint32_t low = c & ((1u << (len - pb)) - 1);
        size_t first = start + (size_t{low} << (kMaxCodeLength - len));
        std::fill_n(table_.begin() + static_cast<ptrdiff_t>(first),
                    size_t{1} << (kMaxCodeLength - len), entry);
    });
    return status;
}

}  // namespace lzh
