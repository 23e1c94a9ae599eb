// parallel_compress.h - compresses entries on several threads and hands them
// back strictly in their order.
//
// Each entry is compressed by prepareMember alone, so its bytes do not depend on
// which thread did it: the archive is byte-identical for any thread count.
// Workers may run far ahead of the writer (so that one huge file does not hold
// every other thread idle), but never more than kMaxEntriesAhead entries or
// kMaxBytesAhead bytes of input: that bounds the results waiting to be written.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "archiver/progress_tracker.h"
#include "lzh/archive_writer.h"

namespace archiver {

class ParallelCompressor {
  public:
    // Far enough for the other threads to work through everything else while
    // one compresses the largest file of a typical folder; the engine spills
    // large results to disk, so waiting results hold little memory.
    static constexpr size_t kMaxEntriesAhead = 4096;
    static constexpr uint64_t kMaxBytesAhead = uint64_t{512} << 20;

    // `threads` 0 means every core. Entries and options must outlive the compressor.
    // `sizes[i]` is the input size of entries[i].
    ParallelCompressor(const std::vector<lzh::SourceEntry>& entries,
                       const std::vector<uint64_t>& sizes, const lzh::WriterOptions& options,
                       unsigned threads, ProgressTracker& progress);
    ParallelCompressor(const ParallelCompressor&) = delete;
    ParallelCompressor& operator=(const ParallelCompressor&) = delete;
    ~ParallelCompressor();  // stops and joins the workers

    // The next entry's result, in order; pumps progress while it waits.
    lzh::Expected<lzh::PreparedMember> next();

    unsigned threadCount() const { return static_cast<unsigned>(workers_.size()); }

  private:
    void work();
    bool mayTakeNext() const;  // with mutex_ held

    const std::vector<lzh::SourceEntry>& entries_;
    const std::vector<uint64_t>& sizes_;
    const lzh::WriterOptions& options_;
    ProgressTracker& progress_;
    lzh::ProgressFn engineProgress_;

    std::mutex mutex_;
    std::condition_variable ready_;    // a result arrived
    std::condition_variable advance_;  // the window moved or work stops
    std::vector<std::optional<lzh::Expected<lzh::PreparedMember>>> results_;
    size_t nextToTake_ = 0;    // next index a worker compresses
    size_t nextToReturn_ = 0;  // next index next() hands out
    uint64_t bytesAhead_ = 0;  // input bytes taken but not yet handed out
    bool stop_ = false;
    // Seen by the engine every 64 KiB: a compressor being destroyed (an error
    // or a cancel elsewhere) stops its workers mid-file instead of waiting.
    std::atomic<bool> abandon_{false};
    std::vector<std::jthread> workers_;
};

// The thread count for `requested` (0: every core), never more than `jobs`.
unsigned effectiveThreads(unsigned requested, size_t jobs);

}  // namespace archiver
