// safe_path.h - the one road from an entry name to a place on disk.
//
// An entry name is outside input. It is refused when it is empty, absolute,
// contains a "." or ".." component, or holds a NUL; it never silently becomes
// something else.
#pragma once

#include <filesystem>
#include <string_view>

#include "lzh/error.h"

namespace lzh {

// The path below `dest` that entry `name` ("/"-separated UTF-8) stands for, or
// RefusedPath. Links met on the way are checked when files are opened, not here.
Expected<std::filesystem::path> entryPathBelow(const std::filesystem::path& dest,
                                               std::string_view name);

}  // namespace lzh
