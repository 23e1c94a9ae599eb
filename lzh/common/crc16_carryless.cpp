// crc16_carryless.cpp - CRC-16/ARC by carry-less multiplication (PCLMULQDQ).
//
// The message is cut into 128-bit blocks; a block B followed by k more bits
// counts, modulo the polynomial, as B * x^k, so it can be carried forward by
// multiplying its two halves by constants x^n mod P and adding (xor) the
// products into the block k bits on. Four blocks travel at once, 64 bytes a
// step, so the multiplier never waits for its previous product. The one block
// left at the end is a 16-byte message with the same CRC as all that was
// folded into it, and the table path finishes it with the bytes that did not
// make a block.
//
// Bit order: the CRC is reflected, so the first bit of the message is bit 0
// of a little-endian load, the highest power of x. In that order a 64x64
// carry-less product comes out one power of x low, which the constants make up.
#include "lzh/common/crc16_paths.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace lzh {
namespace {

// x^k mod P, P = x^16 + x^15 + x^2 + 1, as a reflected 64-bit operand: the
// coefficient of x^d at bit 63 - d.
constexpr uint64_t xPowerModP(unsigned k) {
    uint32_t r = 1;
    for (unsigned i = 0; i < k; ++i) {
        r <<= 1;
        if (r & 0x10000) r ^= 0x18005;
    }
    uint64_t v = 0;
    for (unsigned d = 0; d < 16; ++d)
        if (r >> d & 1) v |= uint64_t{1} << (63 - d);
    return v;
}

// Carries a block `bits` further: its first half (higher powers) times
// x^(bits + 64), its second times x^bits, each less the power the product gains.
struct FoldConstants {
    uint64_t first, second;
};
constexpr FoldConstants foldBy(unsigned bits) {
    return {xPowerModP(bits + 64 - 1), xPowerModP(bits - 1)};
}

[[gnu::target("pclmul")]] inline __m128i constants(FoldConstants k) {
    return _mm_set_epi64x(static_cast<long long>(k.second), static_cast<long long>(k.first));
}

[[gnu::target("pclmul")]] inline __m128i fold(__m128i block, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(block, k, 0x00),
                         _mm_clmulepi64_si128(block, k, 0x11));
}

[[gnu::target("pclmul")]] inline __m128i load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

}  // namespace

[[gnu::target("pclmul")]] uint16_t crc16UpdateCarryless(uint16_t crc, const uint8_t* p,
                                                        size_t n) noexcept {
    // Below a few blocks the tables are as fast.
    if (n < 64) return crc16UpdateTable(crc, p, n);
    const __m128i by512 = constants(foldBy(512)), by384 = constants(foldBy(384)),
                  by256 = constants(foldBy(256)), by128 = constants(foldBy(128));
    // The register so far joins the first 16 bits of the message.
    __m128i b0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(crc));
    __m128i b1 = load(p + 16), b2 = load(p + 32), b3 = load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; p += 64, n -= 64) {
        b0 = _mm_xor_si128(fold(b0, by512), load(p));
        b1 = _mm_xor_si128(fold(b1, by512), load(p + 16));
        b2 = _mm_xor_si128(fold(b2, by512), load(p + 32));
        b3 = _mm_xor_si128(fold(b3, by512), load(p + 48));
    }
    __m128i b = _mm_xor_si128(_mm_xor_si128(fold(b0, by384), fold(b1, by256)),
                              _mm_xor_si128(fold(b2, by128), b3));
    for (; n >= 16; p += 16, n -= 16) b = _mm_xor_si128(fold(b, by128), load(p));
    alignas(16) uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), b);
    return crc16UpdateTable(crc16UpdateTable(0, last, sizeof last), p, n);
}

}  // namespace lzh
#endif
