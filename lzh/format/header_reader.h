// header_reader.h - reads one member header of any level (0 to 3).
//
// Every length is checked against the bytes actually there before use, the
// level-0/1 checksum and the header CRC (ext 0x00) are verified before any field
// is trusted, and a level-3 header is capped at 1 MiB.
#pragma once

#include <optional>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/format/member.h"

namespace lzh {

// Reads the header at the source's current position. Returns nullopt at the end
// mark (a 0 byte) or at the physical end of the file; on success the source is
// positioned at the member's data.
Expected<std::optional<Member>> readMemberHeader(SeekableSource& in);

}  // namespace lzh
