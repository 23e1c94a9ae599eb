// safe_path.h - the one road from an entry name to a place on disk.
//
// An entry name is outside input. It is refused when it is empty, absolute,
// contains a "." or ".." component, or holds a NUL; it never silently becomes
// something else here. (The header reader has already taken names stored with
// a leading separator or a drive as relative, as every LHA reader does, so an
// absolute name reaching this point came from elsewhere.)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lzh/common/error.h"

namespace lzh {

// The components of entry `name` ("/"-separated UTF-8), each safe to pass to
// openat() below the destination, or RefusedPath. Links met on the way are
// checked when files are opened, not here.
Expected<std::vector<std::string>> entryComponents(std::string_view name);

// True when a symbolic link at entry `linkName` pointing to `target` resolves
// inside the destination: relative, and climbing with ".." only at its start
// and no higher than the link's own folder depth.
bool linkTargetStaysInside(std::string_view linkName, std::string_view target);

}  // namespace lzh
