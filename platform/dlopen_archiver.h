// dlopen_archiver.h - the archiver entry over libunlha32.so, loaded by its path.
#pragma once

#include <memory>
#include <string>

#include "platform/archiver_entry.h"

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

    // Through UnlhaEx when the library has it; a library with Unlha alone still
    // carries out the call, without progress.
    int UnlhaWithProgress(const std::string& cmdLine, char* output, unsigned long size,
                          ArchiverProgress& observer) override;

  private:
    struct Library;

    Library& library();

    std::string libraryPath_;
    std::unique_ptr<Library> library_;
};

}  // namespace platform
