// posix_file_system.h - the lookup, mkdir and unlink on the real file system.
#pragma once

#include "platform/file_system.h"

namespace platform {

class PosixFileSystem final : public FileSystem {
  public:
    std::string lookup(const std::string& path, LookupMask mask) override;
    void createFolder(const std::string& path) override;
    void deleteFile(const std::string& path) override;
};

}  // namespace platform
