// extract_here.h - the file manager's 「ここに解凍」: each archive is extracted
// beside itself into the folder named after it, its name before the first "."
// (x.lzh and x.LZH alike into x/, as the window names an extraction's folder).
//
// Nothing is asked, and nothing is shown when an archive was extracted in full.
// Otherwise the box titled 「ここに解凍」 says why: the library's report (files
// kept because they existed, a damaged archive, a destination that is a file),
// a name that gives no folder, or a library that is not in its place. The
// library makes the folder only once it has something to put in it, so a
// refused archive leaves nothing behind; existing files are never overwritten.
#pragma once

#include <string>
#include <vector>

#include "platform/services.h"

namespace app {

// archives: absolute paths. Returns true when every archive was extracted in
// full. A call the user stops (キャンセル) ends the work: the archives after it
// are left alone.
bool extractHere(const std::vector<std::string>& archives, platform::Services& services);

}  // namespace app
