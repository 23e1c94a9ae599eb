// archive_resync.h - finding the next sound header after damage.
//
// After a broken header nothing says where the next member begins, so the
// bytes after it are searched: a candidate must carry a known method id,
// parse as a whole header whose checksum or header CRC holds (a level-2
// header without a CRC counts when the member after it checks out or the
// archive ends there), and its data must fit in the file. A chance match in
// compressed data would need a method id, a level byte and a checksum to
// line up, and its sizes to fit.
#pragma once

#include <cstdint>
#include <optional>

#include "lzh/common/byte_io.h"

namespace lzh {

// The offset of the first sound header at or after `from`, or nullopt.
// Linear in the bytes searched; leaves the source's position undefined.
std::optional<uint64_t> nextSoundHeader(SeekableSource& in, uint64_t from);

}  // namespace lzh
