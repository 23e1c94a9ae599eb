// atomic_file.h - a file that appears under its name only when it is complete.
//
// Bytes go to a temporary file beside the target (same folder, so the final
// rename cannot cross file systems), named as lzh/os/temp_name.h has it
// (".x.lzh.tolvek-<16 hex digits>.tmp"); commit() syncs it and renames it into
// place. Until then the target, if any, is untouched, and the temporary file is
// removed on every path that does not commit, exceptions included. It is
// listed for the signal handler (lzh/os/temp_registry.h) and locked while written,
// and one left by a killed run is removed when the next one for this target starts.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "lzh/os/fd_sink.h"
#include "lzh/os/temp_registry.h"
#include "lzh/os/unique_fd.h"

namespace archiver {

class AtomicFile {
  public:
    // commit() waits until the file is on disk. A writer that starts the disk
    // writes every so many bytes (lzh::FdSink::startDiskWritesEvery) leaves
    // commit() the last few MiB instead of the whole archive: 8 MiB is a few
    // milliseconds of writing, and a few hundred hints for a large archive.
    static constexpr uint64_t kDiskWritesEvery = uint64_t{8} << 20;

    // Creates the temporary file; throws CommandFailure when it cannot.
    // `mode` is what the target gets on commit, and `group` its group where
    // the caller may give it that one (otherwise the folder's default stays).
    AtomicFile(std::filesystem::path target, mode_t mode, std::optional<gid_t> group = {});
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    int fd() const { return fd_.get(); }
    // The temporary file's identity, for file collection to leave it out.
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }

    // chown, chmod, fsync, rename over the target, fsync of the folder. Throws on failure
    // (the temporary file is then removed by the destructor).
    void commit();

  private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    mode_t mode_;
    std::optional<gid_t> group_;
    lzh::UniqueFd fd_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    lzh::TempRegistration registration_;
    bool committed_ = false;
};

}  // namespace archiver
