// parallel_compress.h - compresses entries on several threads and hands them
// back strictly in their order.
//
// Each entry is compressed by its own lzh::MemberJob, so its bytes do not
// depend on which thread did it: the archive is byte-identical for any thread
// count. A large file is compressed in parts, and idle workers take parts of
// the oldest such file before new entries, so one big file keeps every core
// busy. Workers may run far ahead of the writer (so that one huge file does
// not hold every other thread idle), but never more than kMaxEntriesAhead
// entries or kMaxBytesAhead bytes of input, nor kMaxPartsAhead parts waiting
// to be joined: that bounds the results waiting to be written. The large
// file the writer waits for is joined straight into the archive, so that its
// data is not held and then copied once more after its last part.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "archiver/file_collection.h"
#include "archiver/progress_tracker.h"
#include "lzh/write/archive_writer.h"
#include "lzh/write/member_job.h"

namespace archiver {

class ParallelCompressor {
  public:
    // Far enough for the other threads to work through everything else while
    // one compresses the largest file of a typical folder; the engine spills
    // large results to disk, so waiting results hold little memory.
    static constexpr size_t kMaxEntriesAhead = 4096;
    // Once full, the window opens again when this many entries are written:
    // waking every worker is then a small cost per entry, and they are back
    // long before the writer has written the rest.
    static constexpr size_t kEntriesToReopen = kMaxEntriesAhead / 4;
    static constexpr uint64_t kMaxBytesAhead = uint64_t{512} << 20;
    // Parts compressed but not yet joined hold their compressed bytes in
    // memory (about a third of lzh::kPartBytes for text): a few per core of
    // a large machine, so that one slow part never stalls the others.
    static constexpr size_t kMaxPartsAhead = 64;

    // `threads` 0 means every usable core. Entries and options must outlive the compressor.
    ParallelCompressor(const std::vector<CollectedEntry>& entries,
                       const lzh::WriterOptions& options, unsigned threads,
                       ProgressTracker& progress);
    ParallelCompressor(const ParallelCompressor&) = delete;
    ParallelCompressor& operator=(const ParallelCompressor&) = delete;
    ~ParallelCompressor();  // stops and joins the workers

    // The next entry's result, in order; pumps progress while it waits. A
    // file in parts is streamed into `writer` meanwhile when it can take it
    // (the result is then inPlace); write the result with it next.
    lzh::Expected<lzh::PreparedMember> next(lzh::ArchiveWriter& writer);

  private:
    using Result = lzh::Expected<lzh::PreparedMember>;

    // A file being compressed in parts; parts are joined in order by
    // whichever worker finishes the next one.
    struct Split {
        Split(size_t i, lzh::MemberJob j) : index(i), job(std::move(j)) {}
        size_t index;  // of the entry
        lzh::MemberJob job;
        size_t nextToTake = 0;
        size_t nextToJoin = 0;
        std::deque<std::optional<lzh::Expected<lzh::EncodedPart>>> done;  // from nextToJoin
        bool joining = false;
        bool streamed = false;  // joined into the archive writer
        bool stopped = false;   // no more parts wanted: a failure, or the stream is full
        std::optional<lzh::Error> error;
    };
    struct Task {
        Split* split = nullptr;  // a part of it, or else entry `index`
        size_t index = 0;
    };

    void work();
    Split* splitWithPart() const;  // with mutex_ held, as the next four
    bool taskAvailable() const;
    bool takeTask(Task& t);
    bool allTaken() const;
    bool mayTakeNext() const;
    void runEntry(size_t index);  // without the lock
    void runPart(Split& sp, size_t k);
    Split* awaitedSplit() const;  // with mutex_ held
    // Joins the parts that are done, in order, with sp.joining set and the
    // lock held (released meanwhile, held again at the end); clears
    // sp.joining, and finishes the file after its last part.
    void joinDone(Split& sp, std::unique_lock<std::mutex>& lock);
    void streamInto(Split& sp, lzh::ArchiveWriter& writer, std::unique_lock<std::mutex>& lock);
    void post(size_t index, Result r);

    const std::vector<CollectedEntry>& entries_;
    const lzh::WriterOptions& options_;
    ProgressTracker& progress_;
    lzh::ProgressFn engineProgress_;

    std::mutex mutex_;
    std::condition_variable ready_;              // a result arrived
    std::condition_variable advance_;            // the window moved, work appeared, or work stops
    std::deque<std::optional<Result>> results_;  // entries [nextToReturn_, nextToTake_)
    size_t nextToTake_ = 0;                      // next index a worker compresses
    size_t nextToReturn_ = 0;                    // next index next() hands out
    uint64_t bytesAhead_ = 0;                    // input bytes taken but not yet handed out
    size_t beginning_ = 0;                       // entries being started: each may yet bring parts
    std::list<std::unique_ptr<Split>> splits_;   // oldest first
    size_t partsAhead_ = 0;                      // parts taken and not yet joined
    bool windowFull_ = false;                    // kMaxEntriesAhead reached: see next()
    bool stop_ = false;
    // Seen by the engine every 64 KiB: a compressor being destroyed (an error
    // or a cancel elsewhere) stops its workers mid-file instead of waiting.
    std::atomic<bool> abandon_{false};
    std::vector<std::jthread> workers_;
};

// The thread count for `requested` (0: every usable core), never more than `jobs`.
unsigned effectiveThreads(unsigned requested, size_t jobs);

}  // namespace archiver
