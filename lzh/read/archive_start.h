// archive_start.h - finds where the archive begins in a file that has bytes
// before it: a self-extracting file's stub, or junk in front of a damaged archive.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "lzh/common/byte_io.h"

namespace lzh {

// Offset of the first header of the archive, or nullopt when none is found in
// the scanned prefix. Linear in the headers of the file: each is read once.
std::optional<uint64_t> findArchiveStart(SeekableSource& in);

// True when the `start` bytes before an archive are a program, which makes
// the file a self-extractor rather than an archive with bytes in front of it:
// by the program's magic number (ELF, MS-DOS and Windows "MZ", Amiga hunks,
// Atari TOS, X68000, OS-9 modules, Mach-O, a "#!" script) or, for an MS-DOS
// or MSX .COM, which has none, by the file's name.
bool prefixIsProgram(SeekableSource& in, uint64_t start, std::string_view fileName);

}  // namespace lzh
