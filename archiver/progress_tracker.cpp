// progress_tracker.cpp - throttled calls of the caller's progress callback.
#include "archiver/progress_tracker.h"

namespace archiver {

// Gives the caller's callback its turn, at intervals unless forced, and latches a nonzero answer
// as cancellation; a count past the total is clamped, so 120 of 100 is shown as 100.
bool ProgressTracker::pump(bool force) {
    if (!cb_) return true;
    if (cancelled()) return false;
    auto now = std::chrono::steady_clock::now();
    if (!force && now - last_ < kInterval) return true;
    last_ = now;
    uint64_t done = done_.load(std::memory_order_relaxed);
    if (done > total_) done = total_;
    if (cb_(user_, current_.c_str(), done, total_) != 0) cancelled_.store(true);
    return !cancelled();
}

}  // namespace archiver
