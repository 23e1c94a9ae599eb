// writer_lock.cpp - a non-blocking flock tried until it is had, pumping progress.
#include "archiver/writer_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

#include "archiver/command_failure.h"

namespace archiver {
namespace {

// Short against a person's patience, long against the cost of a try.
constexpr std::chrono::milliseconds kRetry{20};

}  // namespace

WriterLock::WriterLock(const std::filesystem::path& folder, ProgressTracker& progress)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!fd_) return;  // the caller reports a missing folder in its own words
    if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
    progress.setCurrent(kWaitingForWriter);
    for (bool first = true;; first = false) {
        if (!progress.pump(first)) throw cancelledFailure(folder.string());
        std::this_thread::sleep_for(kRetry);
        if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
    }
}

}  // namespace archiver
