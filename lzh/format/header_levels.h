// header_levels.h - the per-level header parsers behind readMemberHeader().
//
// Each parser gets the first kHeadBytes of the header (already read) and the
// source just after them; it reads the rest of its header, checks checksum and
// CRC before trusting any field, and leaves the source at the member data.
// Names stay raw bytes here; header_reader.cpp decodes them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/format/ext_header.h"
#include "lzh/format/little_endian.h"
#include "lzh/format/member.h"

namespace lzh {

inline constexpr size_t kHeadBytes =
    22;  // enough to see the level (offset 20) and a level-0/1 name length

struct ParsedHeader {
    Member member;     // fixed fields; names, type and times are finished by the caller
    std::string name;  // raw; at level 0 the whole path with its own separators
    std::string dir;   // raw, components joined by '/'
    ExtFields ext;
    std::optional<uint32_t> dosTime;   // level 0/1 base stamp
    std::optional<uint32_t> unixTime;  // level 2/3 base stamp, or the level-0 Unix area
};

Expected<ParsedHeader> readHeaderLevel0(SeekableSource& in, std::span<const uint8_t> head);
Expected<ParsedHeader> readHeaderLevel1(SeekableSource& in, std::span<const uint8_t> head);
Expected<ParsedHeader> readHeaderLevel2(SeekableSource& in, std::span<const uint8_t> head);
Expected<ParsedHeader> readHeaderLevel3(SeekableSource& in, std::span<const uint8_t> head);

// Helpers shared by the level parsers.
// Reads exactly n bytes and appends them to buf; Truncated when the file ends first.
Status readMore(SeekableSource& in, std::vector<uint8_t>& buf, size_t n);
// The 8-bit sum of bytes, the level-0/1 header checksum.
uint8_t headerChecksum(std::span<const uint8_t> bytes);
// Fills the fields at offsets 2..20 that every level shares.
void readCommonFields(std::span<const uint8_t> head, Member& m);
// Applies 0x42 sizes and the other ext fields that override base ones.
void applyExtSizes(ParsedHeader& h);
// Levels 2 and 3 lay out the fields after the common ones alike: the Unix
// time at 15, the CRC at 21 and the OS ID at 23.
void readLevel2Fields(std::span<const uint8_t> h, ParsedHeader& p);
// Ends a level-2/3 parse once the chain is walked: checks the CRC, then takes
// the ext fields, the names and the header's size.
Status finishExtHeader(std::span<const uint8_t> h, ParsedHeader& p);

}  // namespace lzh
