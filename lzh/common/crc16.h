// crc16.h - CRC-16/ARC, the checksum of LZH member data and headers.
//
// Polynomial 0x8005 reflected (0xA001), initial value 0, no final XOR;
// check("123456789") = 0xBB3D. The CRC of every byte an archive holds passes
// through here: by carry-less multiplication where the processor has it, else
// eight bytes at a time from tables (crc16_paths.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lzh {

class Crc16 {
  public:
    void update(const uint8_t* data, size_t n) noexcept;
    uint16_t value() const noexcept { return crc_; }
    void reset() noexcept { crc_ = 0; }

  private:
    uint16_t crc_ = 0;
};

uint16_t crc16(const uint8_t* data, size_t n) noexcept;

// The CRC of A followed by B, from the CRCs of A and B and the length of B:
// parts of a file checked on several threads make the CRC of the whole.
uint16_t crc16Combine(uint16_t crcA, uint16_t crcB, uint64_t lengthB) noexcept;

}  // namespace lzh
