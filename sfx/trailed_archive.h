// trailed_archive.h - the archive inside a file that may end in a trailer:
// one reading for the library (`l`, `t`, `e` of a .run) and for the stub itself.
#pragma once

#include <memory>
#include <optional>

#include "lzh/common/byte_io.h"
#include "sfx/sfx_trailer.h"

namespace sfx {

// The trailer at the end of `file`, or nullopt when it ends in none. Leaves
// `file` at offset 0; fails only when it cannot go back there.
lzh::Expected<std::optional<SfxTrailer>> readTrailer(lzh::SeekableSource& file);

// `file` itself, or the archive within it that `trailer` points to.
std::unique_ptr<lzh::SeekableSource> archiveWithin(std::unique_ptr<lzh::SeekableSource> file,
                                                   const std::optional<SfxTrailer>& trailer);

}  // namespace sfx
