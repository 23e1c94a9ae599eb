// parallel_compress.cpp - worker threads over an ordered window of entries.
#include "archiver/parallel_compress.h"

#include <algorithm>
#include <cerrno>

namespace archiver {

unsigned effectiveThreads(unsigned requested, size_t jobs) {
    unsigned n = requested != 0 ? requested : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::clamp<size_t>(jobs, 1, n));
}

ParallelCompressor::ParallelCompressor(const std::vector<lzh::SourceEntry>& entries,
                                       const lzh::WriterOptions& options, unsigned threads,
                                       ProgressTracker& progress)
    : entries_(entries), options_(options), progress_(progress),
      engineProgress_(progress.engineFn()), results_(entries.size()) {
    unsigned n = effectiveThreads(threads, entries.size());
    window_ = 2 * static_cast<size_t>(n);
    workers_.reserve(n);
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
}

ParallelCompressor::~ParallelCompressor() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    advance_.notify_all();
    workers_.clear();  // joins
}

void ParallelCompressor::work() {
    for (;;) {
        size_t index;
        {
            std::unique_lock lock(mutex_);
            advance_.wait(lock, [this] {
                return stop_ || nextToTake_ >= entries_.size() || nextToTake_ < nextToReturn_ + window_;
            });
            if (stop_ || nextToTake_ >= entries_.size()) return;
            index = nextToTake_++;
        }
        auto result = [&]() -> lzh::Expected<lzh::PreparedMember> {
            try {
                return lzh::prepareMember(entries_[index], options_, engineProgress_);
            } catch (const std::bad_alloc&) {
                return lzh::Error{lzh::ErrorKind::Io, "out of memory", ENOMEM, entries_[index].path};
            }
        }();
        {
            std::lock_guard lock(mutex_);
            results_[index].emplace(std::move(result));
        }
        ready_.notify_all();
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
    ++nextToReturn_;
    lock.unlock();
    advance_.notify_all();
    return out;
}

}  // namespace archiver
