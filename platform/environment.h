// environment.h - what the operations learn about the program's own place.
#pragma once

#include <string>

namespace platform {

class Environment {
  public:
    virtual ~Environment() = default;

    // The folder that holds the running program, absolute, without a closing "/";
    // the empty text when the system cannot tell.
    virtual std::string programFolder() = 0;
};

// The archiver library's fixed place: <program folder>/../lib/tolvek-lzh, written
// without "." or ".." components and without a closing "/".
std::string archiverLibraryFolder(Environment& environment);

inline constexpr const char* kArchiverLibraryName = "libunlha32.so";

// archiverLibraryFolder() + "/" + kArchiverLibraryName.
std::string archiverLibraryPath(Environment& environment);

}  // namespace platform
