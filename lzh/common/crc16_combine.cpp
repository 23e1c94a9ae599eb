// crc16_combine.cpp - the CRC of a whole from the CRCs of its parts (writing
// only: the stub never needs it).
#include "lzh/common/crc16.h"

namespace lzh {
namespace {

// The CRC register as a vector over GF(2): mat[n] is where bit n goes.
uint16_t gf2Times(const uint16_t* mat, uint16_t vec) {
    uint16_t sum = 0;
    for (int n = 0; vec != 0; ++n, vec >>= 1)
        if (vec & 1) sum ^= mat[n];
    return sum;
}

void gf2Square(uint16_t* square, const uint16_t* mat) {
    for (int n = 0; n < 16; ++n) square[n] = gf2Times(mat, mat[n]);
}

}  // namespace

// crc(A + B) is crc(B) xor crc(A) run through len(B) zero bytes; that run is
// a linear map, applied by repeated squaring of the one-zero-bit map.
uint16_t crc16Combine(uint16_t crcA, uint16_t crcB, uint64_t lengthB) noexcept {
    if (lengthB == 0) return crcA;
    uint16_t odd[16], even[16];
    odd[0] = 0xA001;  // one zero bit: shift right, the polynomial when bit 0 falls out
    for (int n = 1; n < 16; ++n) odd[n] = static_cast<uint16_t>(1u << (n - 1));
    gf2Square(even, odd);  // two zero bits
    gf2Square(odd, even);  // four
    do {
        gf2Square(even, odd);  // eight, then sixteen, ... zero bits: one byte and up
        if (lengthB & 1) crcA = gf2Times(even, crcA);
        lengthB >>= 1;
        if (lengthB == 0) break;
        gf2Square(odd, even);
        if (lengthB & 1) crcA = gf2Times(odd, crcA);
        lengthB >>= 1;
    } while (lengthB != 0);
    return static_cast<uint16_t>(crcA ^ crcB);
}

}  // namespace lzh
