// self_archive.h - the archive appended to this very executable.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "archiver/sfx_trailer.h"
#include "lzh/archive_reader.h"

namespace sfx {

struct SelfArchive {
    std::string exePath;  // the executable, resolved
    archiver::SfxTrailer trailer;
};

// Locates the trailer of /proc/self/exe; nullopt with `why` set when there is none.
std::optional<SelfArchive> findSelfArchive(std::string& why);

// A fresh reader over the appended archive (each pass needs its own).
lzh::Expected<lzh::ArchiveReader> openSelfArchive(const SelfArchive& self);

}  // namespace sfx
