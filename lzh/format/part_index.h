// part_index.h - where the parts of a member compressed in parts start, so
// that a reader may decode them on several cores at once.
//
// A member compressed in parts (write/member_job.h) is one standard stream,
// but each part of it begins on a block boundary with nothing carried over
// except the window. Extended header 0x70, our own, records the bit at which
// groups of parts (segments) begin; every other reader skips a type it does
// not know (lhasa, 7z, bsdtar and jlha do: tests/lzh/test_write_parts.cpp),
// and a reader that does not trust it decodes the stream from the start, as
// without it.
//
// Data: a version byte (1); the input bytes of every segment but the last
// (u64, little-endian), a whole number of parts; then for each segment after
// the first its first bit in the member's data, counted from the most
// significant bit of the first byte (u64 each).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/format/member.h"

namespace lzh {

inline constexpr uint8_t kPartIndexExtType = 0x70;
inline constexpr uint8_t kPartIndexVersion = 1;
// Segments one index names at most: 8 KiB of header, and for a file of up to
// 1 GiB every part a segment of its own.
inline constexpr size_t kMaxIndexedSegments = 1024;
// A segment is decoded in memory, two or four bytes an output byte, and its
// size is only what the header claims: a larger one (a file of more than
// 4 GiB, or a hostile header) is decoded as one stream instead.
inline constexpr uint64_t kMaxSegmentBytes = uint64_t{4} << 20;

struct PartIndex {
    uint64_t segmentBytes = 0;     // input bytes of each segment but the last
    std::vector<uint64_t> starts;  // first bit of segments 1, 2, ... in the member's data
    bool empty() const { return starts.empty(); }
};

// The extended header's data for `index`.
std::vector<uint8_t> encodePartIndex(const PartIndex& index);

// What an extended header 0x70 says, when it is well formed: the version this
// reader knows, a whole number of starts, each after the one before it.
std::optional<PartIndex> parsePartIndex(std::span<const uint8_t> data);

// Whether `index` can describe a stream of packedSize bytes that decodes to
// originalSize bytes: a last segment of at least one byte, every start inside
// the data. A damaged index that passes still fails the decoder's checks.
bool partIndexFits(const PartIndex& index, uint64_t packedSize, uint64_t originalSize);

// The index of member `m` (read again from its header in `archive`, whose
// position it moves), when the header has one that is well formed and fits
// the member's sizes. Member holds none: a list of members would carry them
// all, and the stub, which decodes on one core, would carry the code.
std::optional<PartIndex> readPartIndex(const Member& m, SeekableSource& archive);

}  // namespace lzh
