// parallel_compress.h - compresses entries on several threads and hands them
// back strictly in their order.
//
// Each entry is compressed by prepareMember alone, so its bytes do not depend on
// which thread did it: the archive is byte-identical for any thread count. At
// most 2 x threads entries are in flight, which bounds the waiting results.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "archiver/progress_tracker.h"
#include "lzh/archive_writer.h"

namespace archiver {

class ParallelCompressor {
public:
    // `threads` 0 means every core. Entries and options must outlive the compressor.
    ParallelCompressor(const std::vector<lzh::SourceEntry>& entries, const lzh::WriterOptions& options,
                       unsigned threads, ProgressTracker& progress);
    ParallelCompressor(const ParallelCompressor&) = delete;
    ParallelCompressor& operator=(const ParallelCompressor&) = delete;
    ~ParallelCompressor();  // stops and joins the workers

    // The next entry's result, in order; pumps progress while it waits.
    lzh::Expected<lzh::PreparedMember> next();

    unsigned threadCount() const { return static_cast<unsigned>(workers_.size()); }

private:
    void work();

    const std::vector<lzh::SourceEntry>& entries_;
    const lzh::WriterOptions& options_;
    ProgressTracker& progress_;
    lzh::ProgressFn engineProgress_;
    size_t window_;

    std::mutex mutex_;
    std::condition_variable ready_;    // a result arrived
    std::condition_variable advance_;  // the window moved or work stops
    std::vector<std::optional<lzh::Expected<lzh::PreparedMember>>> results_;
    size_t nextToTake_ = 0;    // next index a worker compresses
    size_t nextToReturn_ = 0;  // next index next() hands out
    bool stop_ = false;
    std::vector<std::jthread> workers_;
};

// The thread count for `requested` (0: every core), never more than `jobs`.
unsigned effectiveThreads(unsigned requested, size_t jobs);

}  // namespace archiver
