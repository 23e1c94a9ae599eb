// atomic_file.h - a file that appears under its name only when it is complete.
//
// Bytes go to a temporary file beside the target (same folder, so the final
// rename cannot cross file systems); commit() syncs it and renames it into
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

// Temporary files begin with this, after a dot and the target's name; file
// collection skips such names so that a leftover one is never archived.
inline constexpr std::string_view kTempMarker = ".tmp-";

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

    // chown, chmod, fsync, rename over the target, fsync of the folder. Throws on failure
    // (the temporary file is then removed by the destructor).
    void commit();

  private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    mode_t mode_;
    std::optional<gid_t> group_;
    lzh::UniqueFd fd_;
    lzh::TempRegistration registration_;
    bool committed_ = false;
};

// True when `name` is one of AtomicFile's temporary names.
bool isTempName(std::string_view name);

}  // namespace archiver
