// progress_share.h - the hand-off between an archiver call on a worker thread
// and the window that shows how far it has come.
//
// The worker writes through advance(); the window thread reads a snapshot when
// it redraws and asks to stop with requestStop(). Bytes are atomics; the file
// name, which changes once per member, sits behind a mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/archiver_entry.h"

namespace app {

class ProgressShare final : public platform::ArchiverProgress {
  public:
    struct Snapshot {
        std::string currentFile;
        std::uint64_t bytesDone = 0;
        std::uint64_t bytesTotal = 0;
        bool reported = false;  // whether the call has said anything yet
    };

    // Worker thread: keeps the report and says whether to go on.
    bool advance(const char* currentFile, std::uint64_t bytesDone,
                 std::uint64_t bytesTotal) override;

    // Window thread.
    Snapshot snapshot() const;
    void requestStop() { stop_.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }

  private:
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    std::atomic<bool> reported_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex fileMutex_;
    std::string currentFile_;
};

}  // namespace app
