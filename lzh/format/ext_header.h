// ext_header.h - the extended headers of levels 1 to 3: framing and contents.
//
// Each extended header is [type][data][size of the next one]; its own size was
// announced by the field before it. walkExtHeaders() checks every size against
// the bytes actually held before it looks inside, and hands each header to the
// parser its type names in a table of {type, minimum data size, parser}.
// Unknown types are skipped, as other readers do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lzh/common/error.h"

namespace lzh {

// What the extended headers of one member said. Absent fields stay nullopt.
struct ExtFields {
    std::optional<std::string> name;                // 0x01, raw bytes
    std::optional<std::string> dir;                 // 0x02, raw bytes, 0xFF turned into '/'
    std::optional<std::vector<uint8_t>> utf16Name;  // 0x44
    std::optional<std::vector<uint8_t>> utf16Dir;   // 0x45
    std::optional<size_t> headerCrcOffset;          // 0x00: where the CRC sits in the header
    uint16_t headerCrc = 0;
    std::optional<uint8_t> dosAttributes;  // 0x40
    std::optional<uint64_t> windowsMtime;  // 0x41, FILETIME
    std::optional<uint64_t> packedSize64;  // 0x42
    std::optional<uint64_t> originalSize64;
    std::optional<uint32_t> unixMode;  // 0x50 (or 0x7F / 0xFF)
    std::optional<uint32_t> uid;       // 0x51
    std::optional<uint32_t> gid;
    std::optional<uint32_t> unixMtime;  // 0x54
};

// Walks the chain whose first size field is at `firstSizeAt` in `header`, with
// 2- or 4-byte size fields. On success `*chainEnd` is the offset just past the
// final zero size field. BadHeader when a size is too small or runs past the end.
Status walkExtHeaders(std::span<const uint8_t> header, size_t firstSizeAt, unsigned sizeBytes,
                      ExtFields& out, size_t* chainEnd);

// Checks the ext 0x00 CRC, when present, over header[0, length) with the CRC
// bytes taken as zero.
Status verifyHeaderCrc(std::span<const uint8_t> header, const ExtFields& ext);

}  // namespace lzh
