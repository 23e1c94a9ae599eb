// crc16_table.cpp - slicing-by-8 CRC-16/ARC, the path every processor has and
// the one for short runs (headers, the tails the carry-less path leaves). Its
// tables are built at the first use rather than stored: every self-extracting
// file carries 4 KiB less.
#include <array>

#include "lzh/common/crc16_paths.h"

namespace lzh {
namespace {

using Tables = std::array<std::array<uint16_t, 256>, 8>;

Tables makeTables() {
    Tables t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : c >> 1;
        t[0][i] = c;
    }
    for (unsigned i = 0; i < 256; ++i)
        for (int s = 1; s < 8; ++s)
            t[s][i] = static_cast<uint16_t>((t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF]);
    return t;
}

const Tables& tables() {
    static const Tables t = makeTables();
    return t;
}

}  // namespace

uint16_t crc16UpdateTable(uint16_t crc, const uint8_t* p, size_t n) noexcept {
    const Tables& t = tables();
    uint32_t c = crc;
    while (n >= 8) {
        uint32_t lo = (p[0] | p[1] << 8) ^ c;
        c = t[7][lo & 0xFF] ^ t[6][lo >> 8] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
            t[1][p[6]] ^ t[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n--) c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return static_cast<uint16_t>(c);
}

}  // namespace lzh
