// progress_share.cpp - the worker's side and the window's side of the hand-off.
#include "app/core/progress_share.h"

namespace app {

bool ProgressShare::advance(const char* currentFile, std::uint64_t bytesDone,
                            std::uint64_t bytesTotal) {
    {
        std::lock_guard<std::mutex> lock(fileMutex_);
        // Most reports name the same member again: skip the copy then.
        if (currentFile_ != currentFile) currentFile_ = currentFile;
    }
    total_.store(bytesTotal, std::memory_order_relaxed);
    done_.store(bytesDone, std::memory_order_relaxed);
    reported_.store(true, std::memory_order_release);
    return !stop_.load(std::memory_order_relaxed);
}

ProgressShare::Snapshot ProgressShare::snapshot() const {
    Snapshot s;
    s.reported = reported_.load(std::memory_order_acquire);
    s.bytesDone = done_.load(std::memory_order_relaxed);
    s.bytesTotal = total_.load(std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(fileMutex_);
    s.currentFile = currentFile_;
    return s;
}

}  // namespace app
