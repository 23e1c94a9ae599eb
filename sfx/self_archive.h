// self_archive.h - the archive appended to this very executable.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lzh/read/archive_reader.h"
#include "sfx/sfx_trailer.h"

namespace sfx {

struct SelfArchive {
    std::string exePath;   // the executable, resolved when /proc says where it is
    std::string openPath;  // what to open to read it: /proc/self/exe, or exePath without /proc
    SfxTrailer trailer;
};

// Locates the trailer of this executable; nullopt with `why` set when there is
// none. Without /proc (a bare root) the executable is `argv0`, when it names a path.
std::optional<SelfArchive> findSelfArchive(const char* argv0, std::string& why);

// A fresh reader over the appended archive (each pass needs its own).
lzh::Expected<lzh::ArchiveReader> openSelfArchive(const SelfArchive& self);

}  // namespace sfx
