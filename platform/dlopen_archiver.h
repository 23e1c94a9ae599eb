// dlopen_archiver.h - the archiver entry over libunlha32.so, loaded by its path.
#pragma once

#include "platform/archiver_entry.h"

#include <memory>
#include <string>

namespace platform {

class DlopenArchiver final : public ArchiverEntry {
public:
    // libraryPath: the fixed path of the library (archiverLibraryPath()). Nothing
    // is loaded until the first call.
    explicit DlopenArchiver(std::string libraryPath);
    ~DlopenArchiver() override;

    // Loads the library on first use and keeps it until destruction; a failed
    // load is tried again on the next call.
    int Unlha(const std::string& cmdLine, char* output, unsigned long size) override;

private:
    using UnlhaFunction = int (*)(void*, const char*, char*, unsigned long);
    struct Library;

    UnlhaFunction entry();

    std::string libraryPath_;
    std::unique_ptr<Library> library_;
};

}  // namespace platform
