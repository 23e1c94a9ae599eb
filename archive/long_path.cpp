// long_path.cpp - one lookup per component, from the root downwards, no cache.
#include "archive/long_path.h"

namespace archive {

std::string Long_Path(platform::FileSystem& fileSystem, std::string path) {
    const std::string t = path + "/";
    std::string body;
    // Character 0 is the drive part "/"; the first separator looked for comes after it.
    for (std::size_t p = t.find('/', 1); p != std::string::npos; p = t.find('/', p + 1)) {
        std::string name = fileSystem.lookup(t.substr(0, p), platform::LookupMask::AllEntries);
        if (name.empty()) return {};
        body += "/" + name;
    }
    return body;
}

}  // namespace archive
