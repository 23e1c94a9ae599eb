// archiver_location.cpp - the archiver library's one fixed place beside the program.
//
// Installed and build trees share the layout bin/ + lib/tolvek-lzh/, so no
// setting is needed. The folder is written without ".." because it is shown to
// the user when the library is missing.
#include "platform/archiver_location.h"

#include <filesystem>

namespace platform {

std::string archiverLibraryFolder(Environment& environment) {
    std::filesystem::path folder =
        std::filesystem::path(environment.programFolder() + "/../lib/tolvek-lzh")
            .lexically_normal();
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string archiverLibraryPath(Environment& environment) {
    return archiverLibraryFolder(environment) + "/" + kArchiverLibraryName;
}

}  // namespace platform
