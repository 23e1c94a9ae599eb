// crc16_paths.h - the ways of updating a CRC-16 that Crc16 chooses between.
//
// Each takes the register so far and returns it after `n` more bytes. The
// choice is made once, by what the processor offers; tests hold every path
// to the same values, and benchmarks time each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace lzh {

enum class Crc16Path {
    Table,     // slicing-by-8: any processor
    Carryless  // PCLMULQDQ folding: x86-64 processors since 2010
};

using Crc16UpdateFn = uint16_t (*)(uint16_t crc, const uint8_t* data, size_t n) noexcept;

uint16_t crc16UpdateTable(uint16_t crc, const uint8_t* data, size_t n) noexcept;
#if defined(__x86_64__)
uint16_t crc16UpdateCarryless(uint16_t crc, const uint8_t* data, size_t n) noexcept;
#endif

// The paths this processor can run, the table first.
std::span<const Crc16Path> crc16Paths() noexcept;
Crc16UpdateFn crc16Update(Crc16Path path) noexcept;
// The one Crc16 uses: the fastest of crc16Paths().
Crc16Path crc16Chosen() noexcept;

}  // namespace lzh
