// parallel_compress.cpp - worker threads over an ordered window of entries
// and the parts of large files.
#include "archiver/parallel_compress.h"

#include <algorithm>
#include <cerrno>

#include "lzh/os/usable_cores.h"

namespace archiver {
namespace {

lzh::Error outOfMemory(const std::string& path) {
    return lzh::ioError(lzh::IoStep::Allocate, ENOMEM, {}, path);
}

}  // namespace

unsigned effectiveThreads(unsigned requested, size_t jobs) {
    // Under taskset or a CPU-limited container the mask holds fewer cores than
    // the machine has, and more workers would only take turns.
    unsigned n = requested != 0 ? requested : lzh::usableCores();
    return static_cast<unsigned>(std::clamp<size_t>(jobs, 1, n));
}

ParallelCompressor::ParallelCompressor(const std::vector<CollectedEntry>& entries,
                                       const lzh::WriterOptions& options, unsigned threads,
                                       ProgressTracker& progress)
    : entries_(entries), options_(options), progress_(progress) {
    engineProgress_ = [this, report = progress.engineFn()](uint64_t delta) {
        if (abandon_.load(std::memory_order_relaxed)) return false;
        return !report || report(delta);
    };
    // A large file is as many jobs as it has parts.
    size_t jobs = 0;
    for (const CollectedEntry& e : entries)
        jobs += std::max<uint64_t>(1, lzh::partCount(e.size, options.encode.method));
    unsigned n = effectiveThreads(threads, jobs);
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
    return !windowFull_ && bytesAhead_ + entries_[nextToTake_].size <= kMaxBytesAhead;
}

bool ParallelCompressor::allTaken() const {
    if (nextToTake_ < entries_.size() || beginning_ > 0) return false;
    for (const auto& sp : splits_)
        if (!sp->stopped && sp->nextToTake < sp->job.parts()) return false;
    return true;
}

ParallelCompressor::Split* ParallelCompressor::splitWithPart() const {
    // Parts first, of the oldest file first: the writer waits for it soonest.
    // The oldest file may always take a part when all of its own are joined,
    // so that it goes on whatever the younger ones hold.
    bool oldest = true;
    for (const auto& sp : splits_) {
        if (!sp->stopped && sp->nextToTake < sp->job.parts() &&
            (partsAhead_ < kMaxPartsAhead || (oldest && sp->nextToTake == sp->nextToJoin)))
            return sp.get();
        oldest = false;
    }
    return nullptr;
}

bool ParallelCompressor::taskAvailable() const { return splitWithPart() || mayTakeNext(); }

bool ParallelCompressor::takeTask(Task& t) {
    if (Split* sp = splitWithPart()) {
        t = {sp, sp->nextToTake++};
        sp->done.emplace_back();
        ++partsAhead_;
        return true;
    }
    if (!mayTakeNext()) return false;
    t = {nullptr, nextToTake_++};
    bytesAhead_ += entries_[t.index].size;
    if (nextToTake_ - nextToReturn_ >= kMaxEntriesAhead) windowFull_ = true;
    results_.emplace_back();
    ++beginning_;
    return true;
}

void ParallelCompressor::work() {
    for (;;) {
        Task t;
        bool more;
        {
            std::unique_lock lock(mutex_);
            bool got = false;
            advance_.wait(lock, [&] { return stop_ || (got = takeTask(t)) || allTaken(); });
            if (!got) return;
            more = taskAvailable();
        }
        // Pass the wake-up on while there is work, one worker at a time.
        if (more) advance_.notify_one();
        if (t.split)
            runPart(*t.split, t.index);
        else
            runEntry(t.index);
    }
}

void ParallelCompressor::post(size_t index, Result r) {
    bool awaited;
    {
        std::lock_guard lock(mutex_);
        results_[index - nextToReturn_].emplace(std::move(r));
        awaited = index == nextToReturn_;
    }
    // Only the caller waits on ready_, and only for its next index: waking it
    // for any other result costs a context switch per small file.
    if (awaited) ready_.notify_one();
}

void ParallelCompressor::runEntry(size_t index) {
    const lzh::SourceEntry& e = entries_[index].entry;
    std::optional<lzh::MemberJob> job;
    std::optional<Result> result;
    try {
        auto begun = lzh::MemberJob::begin(e, options_, engineProgress_);
        if (!begun)
            result.emplace(std::move(begun).error());
        else if (begun->parts() == 0)
            result.emplace(begun->finish());
        else
            job.emplace(std::move(*begun));
    } catch (const std::bad_alloc&) {
        result.emplace(outOfMemory(e.path));
    }
    bool wake, awaited;
    {
        std::lock_guard lock(mutex_);
        --beginning_;
        if (job) splits_.push_back(std::make_unique<Split>(index, std::move(*job)));
        // New parts for every idle worker, or perhaps the last of the work.
        wake = job || allTaken();
        awaited = job && index == nextToReturn_;
    }
    if (wake) advance_.notify_all();
    if (awaited) ready_.notify_one();  // the writer may take the stream
    if (result) post(index, std::move(*result));
}

void ParallelCompressor::runPart(Split& sp, size_t k) {
    auto part = [&]() -> lzh::Expected<lzh::EncodedPart> {
        try {
            return sp.job.compressPart(k, engineProgress_);
        } catch (const std::bad_alloc&) {
            return outOfMemory(entries_[sp.index].entry.path);
        }
    }();
    std::unique_lock lock(mutex_);
    sp.done[k - sp.nextToJoin].emplace(std::move(part));
    if (sp.joining) return;  // whoever joins now takes this one too
    sp.joining = true;
    joinDone(sp, lock);
}

void ParallelCompressor::joinDone(Split& sp, std::unique_lock<std::mutex>& lock) {
    while (!sp.done.empty() && sp.done.front().has_value()) {
        auto next = std::move(*sp.done.front());
        sp.done.pop_front();
        ++sp.nextToJoin;
        --partsAhead_;
        if (!sp.stopped) {
            if (!next) {
                sp.error = std::move(next).error();
                sp.stopped = true;
            } else {
                lock.unlock();
                auto more = [&]() -> lzh::Expected<bool> {
                    try {
                        return sp.job.addPart(std::move(*next));
                    } catch (const std::bad_alloc&) {
                        return outOfMemory(entries_[sp.index].entry.path);
                    }
                }();
                lock.lock();
                if (!more) sp.error = std::move(more).error();
                if (!more || !*more) sp.stopped = true;
            }
        }
        advance_.notify_one();  // a part's room freed
    }
    sp.joining = false;
    const bool complete =
        sp.nextToJoin == sp.job.parts() || (sp.stopped && sp.nextToJoin == sp.nextToTake);
    if (!complete) {
        if (&sp == awaitedSplit()) ready_.notify_one();  // the writer may take the stream now
        return;
    }
    std::unique_ptr<Split> owned;
    for (auto it = splits_.begin(); it != splits_.end(); ++it)
        if (it->get() == &sp) {
            owned = std::move(*it);
            splits_.erase(it);
            break;
        }
    const bool last = allTaken();
    lock.unlock();
    if (last) advance_.notify_all();
    Result r = [&]() -> Result {
        if (owned->error) return std::move(*owned->error);
        try {
            return owned->job.finish(engineProgress_);
        } catch (const std::bad_alloc&) {
            return outOfMemory(entries_[owned->index].entry.path);
        }
    }();
    post(owned->index, std::move(r));
    lock.lock();
}

ParallelCompressor::Split* ParallelCompressor::awaitedSplit() const {
    for (const auto& sp : splits_)
        if (sp->index == nextToReturn_) return sp.get();
    return nullptr;
}

void ParallelCompressor::streamInto(Split& sp, lzh::ArchiveWriter& writer,
                                    std::unique_lock<std::mutex>& lock) {
    sp.joining = true;
    sp.streamed = true;
    lock.unlock();
    lzh::Status st = [&]() -> lzh::Status {
        try {
            auto sink = writer.beginStreamed(sp.job.provisional());
            if (!sink) return std::move(sink).error();
            return sp.job.streamTo(**sink);
        } catch (const std::bad_alloc&) {
            return outOfMemory(entries_[sp.index].entry.path);
        }
    }();
    lock.lock();
    if (!st && !sp.stopped) {
        sp.error = std::move(st).error();
        sp.stopped = true;
    }
    joinDone(sp, lock);  // the parts that came meanwhile
}

lzh::Expected<lzh::PreparedMember> ParallelCompressor::next(lzh::ArchiveWriter& writer) {
    std::unique_lock lock(mutex_);
    auto arrived = [this] { return !results_.empty() && results_.front().has_value(); };
    while (!arrived()) {
        // The file the writer waits for, while parts are still to come: joined
        // into the archive from now on.
        if (Split* sp = awaitedSplit();
            sp && writer.canStream() && !sp->streamed && !sp->joining && !sp->stopped) {
            streamInto(*sp, writer, lock);
            continue;
        }
        ready_.wait_for(lock, ProgressTracker::kInterval);
        if (!arrived() && progress_.active()) {
            lock.unlock();
            progress_.pump();
            lock.lock();
        }
    }
    Result out = std::move(*results_.front());
    results_.pop_front();
    bytesAhead_ -= entries_[nextToReturn_].size;
    ++nextToReturn_;
    // A full window opens again only once a good share of it is free: then
    // every worker goes on at once, instead of one woken for each entry
    // written, which for tiny files costs more than compressing them.
    bool reopened = false;
    if (windowFull_ && nextToTake_ - nextToReturn_ <= kMaxEntriesAhead - kEntriesToReopen) {
        windowFull_ = false;
        reopened = true;
    }
    const bool full = windowFull_;
    lock.unlock();
    if (reopened)
        advance_.notify_all();
    else if (!full)
        advance_.notify_one();  // input bytes freed: one worker may go on
    return out;
}

}  // namespace archiver
