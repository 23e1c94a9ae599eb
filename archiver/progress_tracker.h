// progress_tracker.h - carries the engine's byte counts to the caller's callback.
//
// Workers only add to an atomic counter and read the cancel flag; the caller's
// callback runs on the calling thread alone (pump), at most every kInterval, so
// a front end never sees a call from another thread and the work never waits
// on a slow callback.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "lzh/common/progress.h"
#include "text/mask_name.h"
#include "tolvek-lzh/unlha.h"

namespace archiver {

class ProgressTracker {
  public:
    // Fast enough for a smooth bar, rare enough to cost nothing.
    static constexpr std::chrono::milliseconds kInterval{50};

    ProgressTracker(UnlhaProgressFn cb, void* user) : cb_(cb), user_(user) {}

    void setTotal(uint64_t total) { total_ = total; }
    // The caller shows the name as it is, so it is masked here, once for every front end.
    void setCurrent(std::string_view name) {
        if (cb_) current_ = text::maskName(name);
    }
    void add(uint64_t bytes) { done_.fetch_add(bytes, std::memory_order_relaxed); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    // A ProgressFn for the engine; safe to call from any thread.
    lzh::ProgressFn engineFn() {
        if (!cb_) return {};
        return [this](uint64_t delta) {
            add(delta);
            return !cancelled();
        };
    }

    // Calls the callback when kInterval has passed (or always when `force`);
    // calling thread only. Returns false once the caller has asked to cancel.
    bool pump(bool force = false);

    // The check every command makes at every member: names it as the current
    // file, gives the callback its turn, and says whether to go on.
    bool atMember(std::string_view name) {
        setCurrent(name);
        return pump();
    }

    bool active() const { return cb_ != nullptr; }

  private:
    UnlhaProgressFn cb_;
    void* user_;
    uint64_t total_ = 0;
    std::string current_;
    std::atomic<uint64_t> done_{0};
    std::atomic<bool> cancelled_{false};
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace archiver
