// file_workers.cpp - small files handed out to two workers, named back in order.
#include "lzh/extract/file_workers.h"

#include <algorithm>
#include <deque>
#include <set>
#include <vector>

#include "lzh/extract/macbinary_sink.h"
#include "lzh/extract/worker_files.h"
#include "lzh/os/usable_cores.h"
#include "lzh/os/worker_pool.h"

namespace lzh {
namespace {

// Files up to this size (stored and decoded) go to the workers: for them the
// file system's steps outweigh decoding. Larger ones decode here, their
// writes behind them on a thread of their own when large enough.
constexpr uint64_t kWorkerFileMax = 1u << 20;
// Files handed out and not yet taken back: enough that the workers do not
// run dry while this thread, having waited for them, waits to be scheduled
// again on a busy machine (bench/README.md). Only the few finished out of
// order hold a descriptor; the bytes bound the memory they hold.
constexpr size_t kInFlightFiles = 128;
constexpr uint64_t kInFlightBytes = uint64_t{16} << 20;
// Two workers: a file's own steps then run beside the next one's and beside
// this thread's reading and naming checks; a third or fourth made it slower,
// the naming in order and the shared queue costing more than they gained
// (bench/README.md).
constexpr unsigned kMaxWorkers = 2;

unsigned workerCount() { return std::min(usableCores(), kMaxWorkers); }

// The whole name as settleOn() matches it: "/a/b".
std::string wholeName(std::span<const std::string> parts) {
    std::string whole;
    for (const auto& c : parts) whole += "/" + c;
    return whole;
}

class SmallFileWorkers final : public FileWorkers {
  public:
    explicit SmallFileWorkers(FileWorkersSetup s)
        : s_(std::move(s)), inFlightMost_(std::min(kInFlightFiles, s_.filesInFlight)) {}

    Took take(const FileOffer& f) override {
        const Member& m = f.member;
        // A file that replaces another gets a temporary name to rename, and a
        // MacBinary one its data fork cut out: both are written here.
        if (f.replacing || mayHoldMacBinary(m) || m.packedSize > kWorkerFileMax ||
            m.originalSize > kWorkerFileMax || !s_.tree.unnamedFiles() || inFlightMost_ == 0)
            return Took::No;
        // Its progress is told now, as a stop asked for then must keep every
        // later member off the disk.
        if (m.packedSize > 0 && !reportProgress(s_.progress, m.packedSize)) {
            s_.settled(f.entry, cancelled(m.path));
            return Took::Stop;
        }
        std::vector<uint8_t> packed(static_cast<size_t>(m.packedSize));
        Status s = s_.archive.seek(m.dataOffset());
        if (s) {
            // An archive cut short gives fewer bytes, which the decoder finds truncated.
            auto got = readFully(s_.archive, packed.data(), packed.size());
            if (got)
                packed.resize(*got);
            else
                s = std::move(got).error();
        }
        if (!s) {
            s_.settled(f.entry, std::move(s));
            return Took::Yes;
        }
        if (!pool_) pool_ = std::make_unique<WorkerPool>(workerCount());
        static_assert(kInFlightFiles < InOrderNaming::kSlots);
        auto task =
            std::make_unique<FileTask>(s_.tree, naming_, handedOut_++,
                                       SettledFile{f.entry, m, std::move(f.dir), f.parts.back(),
                                                   wholeName(f.parts), f.mode, f.mtime},
                                       std::move(packed));
        pool_->submit(*task);
        inFlightBytes_ += m.packedSize + m.originalSize;
        inFlightNames_.insert(task->settled.claimed);
        inFlight_.push_back(std::move(task));
        if (inFlight_.size() > inFlightMost_ || inFlightBytes_ > kInFlightBytes) {
            // Down to half, waiting once for the last of those: one wake-up
            // per many files, as the workers finish nearly in order.
            const size_t keep = std::min(inFlight_.size() - 1, inFlightMost_ / 2);
            pool_->wait(*inFlight_[inFlight_.size() - 1 - keep]);
            while (inFlight_.size() > keep) nameNext();
        }
        return Took::Yes;
    }

    void settleOn(std::span<const std::string> components) override {
        if (inFlightNames_.empty()) return;
        std::string prefix;
        for (const auto& c : components) {
            prefix += "/" + c;
            if (inFlightNames_.count(prefix)) {
                finishAll();
                return;
            }
        }
    }

    void finishAll() override {
        while (!inFlight_.empty()) nameNext();
    }

  private:
    // Names the oldest file handed out, or reports why it cannot be.
    void nameNext() {
        std::unique_ptr<FileTask> t = std::move(inFlight_.front());
        inFlight_.pop_front();
        pool_->wait(*t);
        const SettledFile& f = t->settled;
        inFlightBytes_ -= f.member.packedSize + f.member.originalSize;
        inFlightNames_.erase(f.claimed);
        Status s = t->status();
        if (t->needsName()) {  // unnamed files refused, or no descriptor was free
            auto made = s_.tree.createFile(f.dir.fd, f.mode, false);
            if (!made && OutputTree::outOfDescriptors(made.error())) {
                s_.tree.dropKept();
                made = s_.tree.createFile(f.dir.fd, f.mode, false);
            }
            // Still none free: the files in flight after this one hold theirs.
            // They are named first; their names are claimed, none is this one's.
            if (!made && OutputTree::outOfDescriptors(made.error()) && !inFlight_.empty()) {
                finishAll();
                made = s_.tree.createFile(f.dir.fd, f.mode, false);
            }
            if (made) s = fillFile(f.dir.fd, *made, t->data.bytes, f.mtime);
            if (made && s) s = s_.tree.commit(f.dir.fd, *made, f.name, false);
            if (!made) s = std::move(made).error();
        }
        s_.settled(f.entry, std::move(s));
    }

    FileWorkersSetup s_;
    const size_t inFlightMost_;
    InOrderNaming naming_;
    uint64_t handedOut_ = 0;
    std::deque<std::unique_ptr<FileTask>> inFlight_;  // handed out, oldest first
    std::set<std::string> inFlightNames_;             // their whole names
    uint64_t inFlightBytes_ = 0;
    std::unique_ptr<WorkerPool> pool_;  // after the tasks: stopped before they go
};

}  // namespace

std::unique_ptr<FileWorkers> makeFileWorkers(FileWorkersSetup setup) {
    return std::make_unique<SmallFileWorkers>(std::move(setup));
}

}  // namespace lzh
