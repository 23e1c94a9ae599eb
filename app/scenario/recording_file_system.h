// recording_file_system.h - the real file system, with every change it makes
// written to the transcript and chosen lookups made to fail outright.
#pragma once

#include <set>
#include <string>

#include "app/scenario/transcript.h"
#include "platform/file_system.h"

namespace app {

class RecordingFileSystem final : public platform::FileSystem {
  public:
    // failLookups: exact paths whose lookup throws Failure (EIO) instead of looking.
    RecordingFileSystem(platform::FileSystem& real, std::set<std::string> failLookups,
                        Transcript& transcript);

    std::string lookup(const std::string& path, platform::LookupMask mask) override;
    void createFolder(const std::string& path) override;
    void deleteFile(const std::string& path) override;

  private:
    platform::FileSystem& real_;
    std::set<std::string> failLookups_;
    Transcript& transcript_;
};

}  // namespace app
