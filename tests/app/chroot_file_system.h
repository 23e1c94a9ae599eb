// chroot_file_system.h - the real file system seen from a temporary folder as
// its root, so that tests can drop "/a.txt" and "/" without touching the real
// root. Lookups may also be made to fail outright, as an unreadable folder would.
#pragma once

#include <cerrno>
#include <set>
#include <string>

#include "platform/failure.h"
#include "platform/posix_file_system.h"

class ChrootFileSystem final : public platform::FileSystem {
  public:
    ChrootFileSystem(std::string root, std::set<std::string> failLookups = {})
        : root_(std::move(root)), failLookups_(std::move(failLookups)) {}

    std::string lookup(const std::string& path, platform::LookupMask mask) override {
        if (failLookups_.count(path)) throw platform::Failure(EIO, "injected failure: " + path);
        return real_.lookup(inside(path), mask);
    }
    void createFolder(const std::string& path) override { real_.createFolder(inside(path)); }
    void deleteFile(const std::string& path) override { real_.deleteFile(inside(path)); }

  private:
    std::string inside(const std::string& path) const {
        return path.starts_with('/') ? root_ + path : path;
    }

    platform::PosixFileSystem real_;
    std::string root_;
    std::set<std::string> failLookups_;
};
