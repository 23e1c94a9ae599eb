// writer_lock.h - one writer at a time in a folder, so that no update is lost.
//
// `a`, `u`, `d` and `s` hold an flock() on the folder they write into from
// before they read anything until their file is in place. The lock belongs to
// the open folder, so it dies with the process and leaves no file behind. A
// second writer waits, telling the progress callback so, and can be cancelled.
#pragma once

#include <filesystem>

#include "archiver/progress_tracker.h"
#include "lzh/os/unique_fd.h"

namespace archiver {

// What the progress callback is given as the current file while waiting.
inline constexpr char kWaitingForWriter[] =
    "ほかの処理がこのフォルダーに書き終えるのを待っています";

class WriterLock {
  public:
    // Waits for the lock on `folder`; throws CommandFailure (cancelled) when the
    // callback asks to stop. Where the file system has no locks, goes on unlocked.
    WriterLock(const std::filesystem::path& folder, ProgressTracker& progress);

  private:
    lzh::UniqueFd fd_;
};

}  // namespace archiver
