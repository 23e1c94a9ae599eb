// archive_start.h - finds where the archive begins in a file that has bytes
// before it: a self-extracting file's stub, or junk in front of a damaged archive.
#pragma once

#include <cstdint>
#include <optional>

#include "lzh/common/byte_io.h"

namespace lzh {

// Offset of the first header of the archive, or nullopt when none is found in
// the scanned prefix. Linear in the headers of the file: each is read once.
std::optional<uint64_t> findArchiveStart(SeekableSource& in);

}  // namespace lzh
