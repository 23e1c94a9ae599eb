// parted_decode.cpp - every step of a segment on the workers; this thread
// only waits, tells the progress and frees what comes back.
//
// A segment is read and decoded on a worker; the worker that decodes the
// next one in line takes its last window from the one before it (the chain)
// and queues its resolve ahead of the decodes; the worker that resolves the
// next one to write writes it and queues the decode of a segment further on
// with its storage. Nothing waits for this thread, which a machine busy with
// other work may leave without a core for milliseconds at a time.
#include "lzh/read/parted_decode.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/common/run_catching.h"
#include "lzh/decode/lh_segment_decoder.h"
#include "lzh/format/method_table.h"
#include "lzh/format/part_index.h"
#include "lzh/os/file_source.h"
#include "lzh/os/usable_cores.h"
#include "lzh/os/worker_pool.h"
#include "lzh/os/write_behind_sink.h"
#include "lzh/read/archive_reader.h"

namespace lzh {
namespace {

// Segments between being read and being written, at most: one per core and a
// few more, so that a core is never short of one while the oldest are written;
// fewer when segments are large (a file of many GiB has segments of several
// MiB), so that their values (two or four bytes an output byte, held until
// written) take at most about kInFlightBytes. More of them only cost page
// faults, which many threads taking them at once make slow (big.bin, 15
// cores: 0.285 CPU seconds with 4 more than the cores, 0.299 with 8, 0.306
// with 16), and the time to free them.
constexpr uint64_t kInFlightBytes = uint64_t{128} << 20;
constexpr size_t kExtraSegments = 4;
// A member this small is one segment or so: its header is not read again for
// an index.
constexpr uint64_t kOnOneCore = uint64_t{1} << 20;

// Threads that other programs keep running now: the kernel's count of
// runnable threads (the fourth field of /proc/loadavg), less this one. A
// worker beside them takes turns with them, and a turn lost by the segment
// next in line holds up every one after it.
// Read by hand: a stream would bring the C++ locales into the stub.
unsigned runningElsewhere() {
    char text[128];
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    // "0.50 0.40 0.30 3/412 1234": the running count follows the third space.
    const char* p = text;
    const char* end = text + n;
    for (int spaces = 0; p < end && spaces < 3; ++p)
        if (*p == ' ') ++spaces;
    unsigned running = 0;
    bool any = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, any = true)
        running = running * 10 + static_cast<unsigned>(*p - '0');
    if (!any || p == end || *p != '/') return 0;
    return running > 1 ? running - 1 : 0;
}

const LhParams* partedParams(const Member& m) {
    auto method = methodFromId(m.method);
    if (!method || (*method != Method::Lh5 && *method != Method::Lh6 && *method != Method::Lh7))
        return nullptr;
    return lhParams(*method);
}

struct Segment {
    uint64_t startBit;  // in the member's data
    uint64_t endBit;
    uint64_t size;  // output bytes
    bool last;
    uint64_t firstByte() const { return startBit / 8; }
};

std::vector<Segment> segmentsOf(const Member& m, const PartIndex& index) {
    std::vector<Segment> segs;
    segs.reserve(index.starts.size() + 1);
    const uint64_t endBit = m.packedSize * 8;
    for (size_t i = 0; i <= index.starts.size(); ++i) {
        Segment s;
        s.startBit = i == 0 ? 0 : index.starts[i - 1];
        s.last = i == index.starts.size();
        s.endBit = s.last ? endBit : index.starts[i];
        s.size = s.last ? m.originalSize - index.segmentBytes * i : index.segmentBytes;
        segs.push_back(s);
    }
    return segs;
}

class PartedRun;

// One segment on its way: read, decoded, resolved, written.
struct Job {
    struct Decode final : PoolTask {
        Job* job = nullptr;
        void run() override;
    };
    struct Resolve final : PoolTask {
        Job* job = nullptr;
        void run() override;
    };

    PartedRun* run = nullptr;
    size_t index = 0;
    Decode decode;
    Resolve resolve;
    // The bytes holding its bits. The buffer goes from segment to segment
    // as the storage does, with room for one a little larger.
    std::unique_ptr<uint8_t[]> data;
    size_t dataRoom = 0;
    size_t dataSize = 0;
    SegmentRoom room;
    std::optional<Expected<DecodedSegment>> decoded;  // empty: not read
    std::optional<Error> readError;
    std::exception_ptr thrown;
    DecodedSegment seg;           // once its tail is known
    std::vector<uint8_t> before;  // the window before it, until resolved
    uint16_t crc = 0;
};

// What the workers share, under one lock; the chain and the writes each run
// on one worker at a time, outside it.
class PartedRun {
  public:
    PartedRun(const LhParams& params, const Member& m, std::vector<Segment> segs,
              SeekableSource& data, uint64_t base, ByteSink& out, WorkerPool& pool)
        : params_(params),
          m_(m),
          segs_(std::move(segs)),
          data_(data),
          file_(data.inFile()),
          base_(base),
          out_(out),
          pool_(pool),
          jobs_(segs_.size()),
          decoded_(segs_.size(), false),
          resolved_(segs_.size(), false) {
        for (size_t i = 0; i < jobs_.size(); ++i) {
            jobs_[i] = std::make_unique<Job>();
            Job& j = *jobs_[i];
            j.run = this;
            j.index = i;
            j.decode.job = &j;
            j.resolve.job = &j;
        }
    }

    // Queues the first `inFlight` decodes; each segment written queues one more.
    void start(size_t inFlight) {
        std::lock_guard lock(mu_);
        nextDecode_ = std::min(inFlight, jobs_.size());
        for (size_t i = 0; i < nextDecode_; ++i) pool_.submitNow(jobs_[i]->decode, false);
    }

    struct State {
        size_t written;  // segments
        uint64_t done;   // of the member's data, for progress
        bool over;       // nothing more will be written
    };
    // Waits until more is written or nothing more will be; frees the storage
    // given back meanwhile.
    State waitForMore(size_t seen) {
        std::vector<Freed> freed;
        State s;
        {
            std::unique_lock lock(mu_);
            cv_.wait(lock, [&] { return written_ != seen || over(); });
            freed.swap(freed_);
            s = {written_, done_, over()};
        }
        return s;  // `freed` goes here, outside the lock
    }
    // No more steps start; those running end.
    void stop() {
        std::lock_guard lock(mu_);
        stopped_ = true;
    }

    // After the pool has stopped: where the chain stopped, and why.
    size_t good() const { return chained_; }
    const std::vector<uint8_t>& tail() const { return tail_; }
    std::optional<Error> readError() const {
        return failed_ ? jobs_[chained_]->readError : std::nullopt;
    }
    std::exception_ptr thrown() const {
        if (thrown_) return thrown_;
        return failed_ ? jobs_[chained_]->thrown : nullptr;
    }
    std::optional<Error> writeError() const { return writeError_; }
    uint16_t crc() const { return crc_; }
    uint64_t bytes() const { return bytes_; }

    void read(Job& j) {
        const Segment& seg = segs_[j.index];
        const uint64_t from = seg.firstByte();
        const uint64_t to = dataEnd(seg);
        const size_t want = static_cast<size_t>(to - from);
        if (j.dataRoom < want) {
            j.dataRoom = want + want / 4;
            j.data.reset(new uint8_t[j.dataRoom]);
        }
        auto got = [&]() -> Expected<size_t> {
            if (file_)
                return preadFull(file_->fd, j.data.get(), want, file_->offset + base_ + from,
                                 IoStep::Read);
            // One position: the reads take turns, and a worker that loses
            // its core holding the turn holds up the others.
            std::lock_guard lock(readMu_);
            if (auto s = data_.seek(base_ + from); !s) return std::move(s).error();
            return readFully(data_, j.data.get(), want);
        }();
        if (!got) {
            j.readError = std::move(got).error();
            return;
        }
        j.dataSize = *got;  // short: the segment fails and the member is read on here
    }

    void decode(Job& j) {
        const Segment& seg = segs_[j.index];
        const uint64_t base = seg.firstByte() * 8;
        const auto skip = static_cast<unsigned>(seg.startBit - base);
        // Nothing comes before the first: its bytes are known at once, and
        // the writes start sooner.
        j.decoded.emplace(
            j.index == 0
                ? decodeLhSegmentAfter(params_, std::span(j.data.get(), j.dataSize), skip,
                                       seg.endBit - base, seg.last, seg.size, {}, std::move(j.room))
                : decodeLhSegment(params_, std::span(j.data.get(), j.dataSize), skip,
                                  seg.endBit - base, seg.last, seg.size, std::move(j.room)));
    }

    // Job i is decoded (or failed): the chain goes on as far as it can.
    void decodedOne(size_t i) {
        std::unique_lock lock(mu_);
        decoded_[i] = true;
        if (chaining_) return;  // that worker takes this one too
        chaining_ = true;
        while (chained_ < jobs_.size() && decoded_[chained_] && !failed_ && !stopped_) {
            Job& j = *jobs_[chained_];
            lock.unlock();
            const bool ok = !j.thrown && !j.readError && j.decoded && j.decoded->hasValue();
            std::exception_ptr thrown;
            if (ok)
                thrown = runCatching([&] {
                    j.seg = std::move(j.decoded->value());
                    j.decoded.reset();
                    std::vector<uint8_t> after = j.seg.tailAfter(tail_);
                    j.before = std::move(tail_);
                    tail_ = std::move(after);
                    // Ahead of the decodes queued: the writes wait for it,
                    // and its storage is wanted back.
                    pool_.submitNow(j.resolve, true);
                });
            lock.lock();
            if (thrown) {
                fail(thrown);
                break;
            }
            if (!ok) {
                failed_ = true;
                break;
            }
            ++chained_;
        }
        chaining_ = false;
        const bool over = this->over();
        lock.unlock();
        if (over) cv_.notify_all();
    }

    // Job i is resolved: the writes go on as far as they can, and each one
    // done queues the decode of a segment further on.
    void resolvedOne(size_t i) {
        std::unique_lock lock(mu_);
        resolved_[i] = true;
        if (writing_) return;  // that worker writes this one too
        writing_ = true;
        while (written_ < jobs_.size() && resolved_[written_] && !writeError_ && !stopped_) {
            Job& j = *jobs_[written_];
            lock.unlock();
            const uint64_t size = j.seg.size();
            Status s;
            const std::exception_ptr thrown =
                runCatching([&] { s = out_.write(j.seg.bytes().data(), size); });
            lock.lock();
            if (thrown) {
                fail(thrown);
                break;
            }
            if (!s) {
                writeError_ = std::move(s).error();
                break;
            }
            crc_ = crc16Combine(crc_, j.crc, size);
            bytes_ += size;
            done_ = segs_[written_].last ? m_.packedSize : segs_[written_].endBit / 8;
            ++written_;
            if (nextDecode_ < jobs_.size() && !failed_) {
                Job& n = *jobs_[nextDecode_++];
                n.room = j.seg.release();
                n.data = std::move(j.data);
                n.dataRoom = j.dataRoom;
                pool_.submitNow(n.decode, false);
            } else {
                freed_.push_back({j.seg.release(), std::move(j.data)});
            }
            cv_.notify_all();
        }
        writing_ = false;
        const bool over = this->over();
        lock.unlock();
        if (over) cv_.notify_all();
    }

    bool stopped() {
        std::lock_guard lock(mu_);
        return stopped_;
    }
    // What a step threw: everything stops, and this thread throws it again.
    void failWith(std::exception_ptr e) {
        {
            std::lock_guard lock(mu_);
            fail(e);
        }
        cv_.notify_all();
    }

    const Segment& segment(size_t i) const { return segs_[i]; }

  private:
    // Past the last byte holding a bit of `seg`.
    uint64_t dataEnd(const Segment& seg) const {
        return seg.last ? m_.packedSize : (seg.endBit + 7) / 8;
    }

    struct Freed {
        SegmentRoom room;
        std::unique_ptr<uint8_t[]> data;
    };

    // Under the lock, as the rest below.
    bool over() const {
        return written_ == jobs_.size() || (failed_ && written_ == chained_) || writeError_ ||
               stopped_;
    }
    void fail(std::exception_ptr e) {
        if (!thrown_) thrown_ = e;
        stopped_ = true;
    }

    const LhParams& params_;
    const Member& m_;
    const std::vector<Segment> segs_;
    SeekableSource& data_;
    // The file under `data`, when it is one (an archive opened by its path,
    // a .run): then each worker reads its segment itself, by position, at once.
    const std::optional<SeekableSource::InFile> file_;
    const uint64_t base_;
    ByteSink& out_;
    WorkerPool& pool_;
    std::vector<std::unique_ptr<Job>> jobs_;

    std::mutex readMu_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<bool> decoded_;
    std::vector<bool> resolved_;
    size_t nextDecode_ = 0;
    // The chain: segments before chained_ have their tails; tail_ is the
    // last window after them. failed_: segment chained_ did not decode.
    size_t chained_ = 0;
    bool chaining_ = false;
    bool failed_ = false;
    std::vector<uint8_t> tail_;
    // The writes: segments before written_ are in the sink.
    size_t written_ = 0;
    bool writing_ = false;
    uint64_t done_ = 0;
    uint64_t bytes_ = 0;
    uint16_t crc_ = 0;
    std::optional<Error> writeError_;
    std::exception_ptr thrown_;
    std::vector<Freed> freed_;  // for the waiting thread to free
    bool stopped_ = false;
};

void Job::Decode::run() {
    Job& j = *job;
    if (!j.run->stopped())
        j.thrown = runCatching([&j] {
            j.run->read(j);
            if (!j.readError) j.run->decode(j);
        });
    j.run->decodedOne(j.index);
}

void Job::Resolve::run() {
    Job& j = *job;
    if (std::exception_ptr e = runCatching([&j] { j.crc = j.seg.resolve(j.before); })) {
        j.run->failWith(e);
        return;
    }
    j.before = {};
    j.run->resolvedOne(j.index);
}

}  // namespace

bool decodesInParts(const Member& m) {
    return m.type == EntryType::File && (m.level == 1 || m.level == 2) &&
           m.originalSize > kOnOneCore && !m.dataCutShort && partedParams(m) != nullptr &&
           usableCores() > 1;
}

Status decodePartedMember(const Member& m, SeekableSource& data, ByteSink& out,
                          const ProgressFn& progress) {
    const LhParams* params = partedParams(m);
    if (!params) return invalidRequest(Fault::None, m.path);
    const uint64_t base = data.tell();
    // An index that does not read, parse and fit is none: the stream is read
    // from the start, as every other reader reads it.
    const std::optional<PartIndex> index = readPartIndex(m, data);
    if (auto s = data.seek(base); !s) return s;
    if (!index) return decodeMemberData(m, data, out, progress);
    std::vector<Segment> segs = segmentsOf(m, *index);

    const unsigned cores = usableCores();
    // The cores other programs keep busy are left to them, up to half (big.bin
    // on 15 cores, two busy elsewhere: unlha e 0.045 s with 15 workers, 0.037
    // with 13).
    const size_t threads = std::min<size_t>(
        std::max(2u, cores - std::min(runningElsewhere(), cores / 2)), segs.size());
    const uint64_t segmentMemory = index->segmentBytes * DecodedSegment::bytesPerValue(*params);
    const size_t inFlight = std::clamp<size_t>(
        static_cast<size_t>(kInFlightBytes / std::max<uint64_t>(segmentMemory, 1)), 2,
        std::max<size_t>(2, threads + kExtraSegments));

    std::optional<WorkerPool> pool(threads);
    // Outlives the pool, whose tasks use it.
    PartedRun run(*params, m, std::move(segs), data, base, out, *pool);
    // Queued first: each thread has work the moment it starts (15 take
    // half a millisecond to start, which the first segments need not wait).
    run.start(inFlight);
    if (!pool->start()) {
        pool.reset();  // what was queued goes with it
        return decodeMemberData(m, data, out, progress);
    }

    uint64_t reported = 0;  // of the member's data
    bool cancel = false;
    for (size_t seen = 0;;) {
        const PartedRun::State s = run.waitForMore(seen);
        seen = s.written;
        if (!cancel && s.done > reported) {
            cancel = !reportProgress(progress, s.done - reported);
            reported = s.done;
            if (cancel) run.stop();
        }
        if (s.over) break;
    }
    pool.reset();  // every task has ended or been dropped; this thread alone goes on
    if (std::exception_ptr e = run.thrown()) std::rethrow_exception(e);
    if (cancel) return cancelled(m.path);
    if (auto e = run.writeError()) return *e;
    if (auto e = run.readError()) return *e;
    uint16_t crc = run.crc();
    uint64_t written = run.bytes();

    if (written < m.originalSize) {
        // From the first segment that failed on, as one decoder goes on.
        const Segment& from = run.segment(run.good());
        if (auto s = data.seek(base + from.firstByte()); !s) return s;
        LimitedSource rest(data, m.packedSize - from.firstByte());
        std::optional<WriteBehindSink> behind;
        if (m.originalSize - written >= WriteBehindSink::kWorthFrom && !out.discards())
            behind.emplace(out);
        CrcSink restCrc(behind ? static_cast<ByteSink&>(*behind) : out);
        // Reports add up to the member's size, as decodeMember()'s do.
        const uint64_t left = m.packedSize - reported;
        uint64_t told = 0;
        ProgressFn counted = [&](uint64_t delta) {
            delta = std::min(delta, left - told);
            told += delta;
            return reportProgress(progress, delta);
        };
        Status s = decodeLhFrom(*params, rest, static_cast<unsigned>(from.startBit % 8), run.tail(),
                                m.originalSize - written, restCrc, counted);
        if (s && behind) s = behind->finish();
        if (!s) return s;
        if (told < left && !reportProgress(progress, left - told)) return cancelled(m.path);
        crc = crc16Combine(crc, restCrc.crc.value(), restCrc.count);
        written += restCrc.count;
    }
    if (written != m.originalSize) return sizeMismatch(m.path);
    if (m.hasCrc && crc != m.crc) return crcMismatch(m.path);
    return {};
}

}  // namespace lzh
