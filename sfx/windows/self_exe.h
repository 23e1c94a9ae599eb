// self_exe.h - this very executable and the archive it carries.
#pragma once

#include <optional>
#include <string>

#include "lzh/read/archive_reader.h"
#include "sfx/sfx_trailer.h"

namespace sfx {

struct SelfExe {
    std::wstring path;    // the executable, absolute (long path form)
    std::wstring folder;  // the folder that holds it, absolute, no closing "\"
    std::wstring name;    // its file name, for titles
    SfxTrailer trailer;
};

// The executable and its trailer; nullopt with `why` (Japanese) when it has none.
std::optional<SelfExe> findSelfExe(std::string& why);

// A fresh reader over the archive inside (each pass needs its own).
lzh::Expected<lzh::ArchiveReader> openSelfArchive(const SelfExe& self);

}  // namespace sfx
