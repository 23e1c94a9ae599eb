// self_archive.h - the archive appended to this very executable.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lzh/archive_reader.h"
#include "sfx/sfx_trailer.h"

namespace sfx {

struct SelfArchive {
    std::string exePath;  // the executable, resolved
    SfxTrailer trailer;
};

// Locates the trailer of /proc/self/exe; nullopt with `why` set when there is none.
std::optional<SelfArchive> findSelfArchive(std::string& why);

// A fresh reader over the appended archive (each pass needs its own).
lzh::Expected<lzh::ArchiveReader> openSelfArchive(const SelfArchive& self);

}  // namespace sfx
