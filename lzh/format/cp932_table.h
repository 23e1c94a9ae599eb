// cp932_table.h - CP932 to Unicode as the system's iconv decodes it, generated
// into cp932_table.cpp by scripts/gen-cp932-table.
//
// Names are decoded through this table rather than iconv at run time: a static
// program (the self-extracting stub) cannot load iconv's modules, and in a bare
// root it would have no CP932 at all.
#pragma once

#include <cstdint>

namespace lzh {

// Unicode for each single byte; 0 where the byte is no character or a lead byte.
extern const uint16_t kCp932Single[256];

// Lead bytes 0x81-0x9F and 0xE0-0xFC, each with 188 trail bytes (0x40-0x7E,
// 0x80-0xFC). kCp932Row gives a lead byte's row in kCp932Double, or -1 when it
// has none: no characters, or the user-defined area 0xF0-0xF9, which maps in
// order onto the private use area from U+E000. 0 where a pair is no character.
inline constexpr int kCp932TrailCount = 188;
inline constexpr int kCp932DenseRows = 45;
extern const int8_t kCp932Row[60];
extern const uint16_t kCp932Double[kCp932DenseRows * kCp932TrailCount];

constexpr bool isCp932Lead(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The code point of a lead byte and a trail byte, or 0 when they make none.
inline uint32_t cp932Pair(uint8_t lead, uint8_t trail) {
    if (!isCp932Lead(lead) || trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
    const int column = trail < 0x7F ? trail - 0x40 : trail - 0x41;
    if (lead >= 0xF0 && lead <= 0xF9)
        return 0xE000 + static_cast<uint32_t>((lead - 0xF0) * kCp932TrailCount + column);
    const int row = kCp932Row[lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F];
    return row < 0 ? 0 : kCp932Double[row * kCp932TrailCount + column];
}

}  // namespace lzh
