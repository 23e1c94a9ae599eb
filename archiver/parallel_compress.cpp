// parallel_compress.cpp - worker threads over an ordered window of entries.
#include "archiver/parallel_compress.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>

namespace archiver {
namespace {

// The cores this process may run on: under taskset or a CPU-limited container
// that is fewer than the machine has, and more workers would only take turns.
unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

unsigned effectiveThreads(unsigned requested, size_t jobs) {
    unsigned n = requested != 0 ? requested : usableCores();
    return static_cast<unsigned>(std::clamp<size_t>(jobs, 1, n));
}

ParallelCompressor::ParallelCompressor(const std::vector<lzh::SourceEntry>& entries,
                                       const std::vector<uint64_t>& sizes,
                                       const lzh::WriterOptions& options, unsigned threads,
                                       ProgressTracker& progress)
    : entries_(entries),
      sizes_(sizes),
      options_(options),
      progress_(progress),
      results_(entries.size()) {
    engineProgress_ = [this, report = progress.engineFn()](uint64_t delta) {
        if (abandon_.load(std::memory_order_relaxed)) return false;
        return !report || report(delta);
    };
    unsigned n = effectiveThreads(threads, entries.size());
    workers_.reserve(n);
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
}

ParallelCompressor::~ParallelCompressor() {
    abandon_.store(true);
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    advance_.notify_all();
    workers_.clear();  // joins
}

bool ParallelCompressor::mayTakeNext() const {
    if (nextToTake_ >= entries_.size()) return false;
    if (nextToTake_ == nextToReturn_) return true;  // what the writer waits for: always
    return nextToTake_ - nextToReturn_ < kMaxEntriesAhead &&
           bytesAhead_ + sizes_[nextToTake_] <= kMaxBytesAhead;
}

void ParallelCompressor::work() {
    for (;;) {
        size_t index;
        bool more;
        {
            std::unique_lock lock(mutex_);
            advance_.wait(
                lock, [this] { return stop_ || nextToTake_ >= entries_.size() || mayTakeNext(); });
            if (stop_ || nextToTake_ >= entries_.size()) return;
            index = nextToTake_++;
            bytesAhead_ += sizes_[index];
            more = mayTakeNext();
        }
        // Pass the wake-up on while there is room, one worker at a time.
        if (more) advance_.notify_one();
        auto result = [&]() -> lzh::Expected<lzh::PreparedMember> {
            try {
                return lzh::prepareMember(entries_[index], options_, engineProgress_);
            } catch (const std::bad_alloc&) {
                return lzh::Error{lzh::ErrorKind::Io, "out of memory", ENOMEM,
                                  entries_[index].path};
            }
        }();
        bool awaited;
        {
            std::lock_guard lock(mutex_);
            results_[index].emplace(std::move(result));
            awaited = index == nextToReturn_;
        }
        // Only the caller waits on ready_, and only for its next index: waking it
        // for any other result costs a context switch per small file.
        if (awaited) ready_.notify_one();
    }
}

lzh::Expected<lzh::PreparedMember> ParallelCompressor::next() {
    std::unique_lock lock(mutex_);
    const size_t index = nextToReturn_;
    while (!results_[index].has_value()) {
        ready_.wait_for(lock, ProgressTracker::kInterval);
        if (!results_[index].has_value() && progress_.active()) {
            lock.unlock();
            progress_.pump();
            lock.lock();
        }
    }
    lzh::Expected<lzh::PreparedMember> out = std::move(*results_[index]);
    results_[index].reset();
    bytesAhead_ -= sizes_[index];
    ++nextToReturn_;
    lock.unlock();
    advance_.notify_one();  // one slot freed: one worker may go on
    return out;
}

}  // namespace archiver
