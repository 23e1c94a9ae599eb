// archiver_location.h - where the archiver library sits, from the program's folder.
#pragma once

#include <string>

#include "platform/environment.h"

namespace platform {

// The archiver library's fixed place: <program folder>/../lib/tolvek-lzh, written
// without "." or ".." components and without a closing "/".
std::string archiverLibraryFolder(Environment& environment);

inline constexpr const char* kArchiverLibraryName = "libunlha32.so";

// archiverLibraryFolder() + "/" + kArchiverLibraryName.
std::string archiverLibraryPath(Environment& environment);

}  // namespace platform
