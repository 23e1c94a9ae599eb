// extractor.cpp - extraction and testing of a whole archive.
//
// Order matters for safety: files are written as members come; symbolic links
// are made only after every file, so no member can write through a link the
// archive itself planted; folder times and modes are applied last, deepest
// first, so a read-only folder does not stop its own contents.
//
// Small files are decoded and written on workers (worker_files.h) once
// everything about their names is settled here in archive order; what
// reaches the disk and every report are as on one thread.
#include "lzh/extract/extractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <deque>
#include <memory>
#include <set>
#include <thread>
#include <unordered_set>

#include "lzh/decode/decoder.h"
#include "lzh/extract/macbinary_sink.h"
#include "lzh/extract/output_tree.h"
#include "lzh/extract/safe_path.h"
#include "lzh/format/method_table.h"
#include "lzh/os/sparse_file_sink.h"
#ifndef LZH_ONE_THREAD
#include "lzh/extract/worker_files.h"
#endif

namespace lzh {
namespace {

constexpr uint32_t kPermissionBits = 0777;  // never setuid, setgid or sticky from an archive
constexpr uint32_t kDefaultFileMode = 0666;
constexpr uint8_t kDosReadOnly = 0x01;

struct PendingDir {
    std::vector<std::string> components;
    std::optional<int64_t> mtime;
    std::optional<uint32_t> mode;
};

struct PendingLink {
    size_t entry;  // index into the report
    std::vector<std::string> components;
    std::string target;
    std::optional<int64_t> mtime;
};

EntryResult resultFor(const Member& m) {
    EntryResult r;
    r.path = m.path;
    r.madeRelative = m.madeRelative;
    r.type = m.type;
    r.originalSize = m.originalSize;
    r.packedSize = m.packedSize;
    r.method = m.method;
    return r;
}

void fail(EntryResult& r, EntryOutcome outcome, Error e, const Member& m) {
    if (e.member.empty()) e.member = m.path;
    r.outcome = outcome;
    r.error = std::move(e);
}

uint32_t fileMode(const Member& m, const ExtractOptions& o) {
    if (!o.restorePermissions) return kDefaultFileMode;
    if (m.unixMode) return *m.unixMode & kPermissionBits;
    if (m.dosAttributes & kDosReadOnly) return kDefaultFileMode & ~0222u;
    return kDefaultFileMode;
}

void setTimes(int fd, const char* name, int64_t mtime, int flags) {
    struct timespec ts[2];
    ts[0].tv_sec = 0;
    ts[0].tv_nsec = UTIME_OMIT;
    ts[1].tv_sec = static_cast<time_t>(mtime);
    ts[1].tv_nsec = 0;
    if (name)
        ::utimensat(fd, name, ts, flags);
    else
        ::futimens(fd, ts);
}

bool canDecodeMember(const Member& m) { return methodRow(m.method) != nullptr; }

// Walks the members `o` chooses, giving each its entry in the report before
// `one` handles it; `one` returns false to stop the walk, having set the fatal error.
template <class One>
void forEachChosenMember(ArchiveReader& reader, const ExtractOptions& o, ExtractReport& report,
                         One one) {
    for (;;) {
        auto next = reader.next();
        if (!next) {
            report.fatal = std::move(next).error();
            return;
        }
        if (!*next) return;
        const Member& m = **next;
        // The root folder of a name stored with a leading separator: nothing to make.
        if (m.type == EntryType::Directory && m.path.empty()) continue;
        if (o.select && !o.select(m)) continue;
        if (o.onMember && !o.onMember(m)) {
            report.fatal = cancelled(m.path);
            return;
        }
        report.entries.push_back(resultFor(m));
        if (!one(m, report.entries.back())) return;
    }
}

std::string joinComponents(std::span<const std::string> parts) {
    std::string joined;
    for (const auto& c : parts) joined += "/" + c;
    return joined;
}

// What a failed file becomes in the report: its name taken meanwhile, or failed.
EntryOutcome outcomeOf(const Error& e) {
    return e.kind == ErrorKind::Exists ? EntryOutcome::KeptExisting : EntryOutcome::Failed;
}

#ifndef LZH_ONE_THREAD
// Files up to this size (stored and decoded) go to the workers: for them the
// file system's steps outweigh decoding. Larger ones decode here, their
// writes behind them on a thread of their own when large enough.
constexpr uint64_t kWorkerFileMax = 1u << 20;
// Files handed out and not yet taken back: enough that the workers do not
// run dry while this thread, having waited for them, waits to be scheduled
// again on a busy machine (20,000 tiny files at a load of 19 on 15 cores:
// 16 took twice as long as 64, 128 a sixth less). Only the few finished out
// of order hold a descriptor; the bytes bound the memory they hold.
constexpr size_t kInFlightFiles = 128;
constexpr uint64_t kInFlightBytes = uint64_t{16} << 20;
// Two workers: a file's own steps then run beside the next one's and beside
// this thread's reading and naming checks (20,000 tiny files: 0.76 s against
// 1.02 s on this thread alone); a third or fourth made it slower, the naming
// in order and the shared queue costing more than they gained.
constexpr unsigned kMaxWorkers = 2;

unsigned workerCount() {
    return std::min(std::max(std::thread::hardware_concurrency(), 1u), kMaxWorkers);
}
#endif

class Extraction {
  public:
    Extraction(ArchiveReader& reader, OutputTree& tree, const ExtractOptions& o)
        : reader_(reader), tree_(tree), o_(o), umask_(currentUmask()) {}

    void run(ExtractReport& report) {
        report_ = &report;
        forEachChosenMember(reader_, o_, report, [&](const Member& m, EntryResult& r) {
            if (extractOne(m, r, report.entries.size() - 1)) return true;
            report.fatal = r.error;
            return false;
        });
        finishAll();
        makeLinks(report);
        applyFolderAttributes();
    }

  private:
    // False when the whole run must stop (cancelled).
    bool extractOne(const Member& m, EntryResult& r, size_t index) {
        auto parts = entryComponents(m.path);
        if (!parts) {
            fail(r, EntryOutcome::Refused, std::move(parts).error(), m);
            return true;
        }
        if (!canDecodeMember(m)) {
            fail(r, EntryOutcome::Unsupported, unsupportedMethod(m.method, m.path), m);
            return true;
        }
        switch (m.type) {
            case EntryType::Directory: {
                settleFilesOn(*parts);
                auto dir = tree_.openDir(*parts, true);
                if (!dir) {
                    Error e = std::move(dir).error();
                    fail(r,
                         e.kind == ErrorKind::RefusedPath ? EntryOutcome::Refused
                                                          : EntryOutcome::Failed,
                         e, m);
                    return true;
                }
                dirs_.push_back({*parts, o_.restoreTimes ? m.mtime : std::nullopt,
                                 o_.restorePermissions && m.unixMode
                                     ? std::optional<uint32_t>(*m.unixMode & kPermissionBits)
                                     : std::nullopt});
                return true;
            }
            case EntryType::Symlink:
                links_.push_back({index, *parts, m.linkTarget, m.mtime});
                return true;
            case EntryType::File:
                if (!claimName(*parts, r)) return true;
                return extractFile(m, *parts, r);
        }
        return true;
    }

    // Two members may come to one name (a name stored both with and without a
    // leading "/", names that differ only in what no encoding reads); the file
    // met first keeps it (links come after every file) and the other is
    // reported, never written over it.
    bool claimName(const std::vector<std::string>& parts, EntryResult& r) {
        if (claimed_.insert(joinComponents(parts)).second) return true;
        r.sameNameAsAnother = true;
        r.outcome = EntryOutcome::KeptExisting;
        r.error = keptExisting(Fault::ClaimedByEarlierMember, r.path);
        return false;
    }

    bool extractFile(const Member& m, const std::vector<std::string>& parts, EntryResult& r) {
        std::span<const std::string> folder(parts.data(), parts.size() - 1);
        const std::string& name = parts.back();
        settleFilesOn(folder);
        auto dir = tree_.openDir(folder, true);
        if (!dir) {
            Error e = std::move(dir).error();
            fail(r, e.kind == ErrorKind::RefusedPath ? EntryOutcome::Refused : EntryOutcome::Failed,
                 e, m);
            return true;
        }
        const bool replacing = o_.overwrite && !OutputTree::isFolder(dir->fd, name);
        // A folder this extraction made holds only its own members: looking
        // first would cost every file a lookup for the rare duplicate name,
        // which the no-replace commit keeps out all the same.
        if (!replacing && !dir->fresh && OutputTree::exists(dir->fd, name)) {
            fail(r, EntryOutcome::KeptExisting, keptExisting(Fault::FileExists, m.path), m);
            return true;
        }
#ifndef LZH_ONE_THREAD
        if (!replacing && !mayHoldMacBinary(m) && m.packedSize <= kWorkerFileMax &&
            m.originalSize <= kWorkerFileMax && tree_.unnamedFiles())
            return handOut(m, parts, std::move(*dir), r);
#endif
        auto file = tree_.createFile(dir->fd, fileMode(m, o_), replacing);
        if (!file) {
            fail(r, EntryOutcome::Failed, std::move(file).error(), m);
            return true;
        }
        SparseFileSink sink(file->fd.get());
        Status s;
        if (mayHoldMacBinary(m)) {
            MacBinarySink dataFork(sink, m);
            s = reader_.decode(m, dataFork, o_.progress);
            if (s) s = dataFork.finish();
            if (s && dataFork.dataForkBytes()) r.originalSize = *dataFork.dataForkBytes();
        } else {
            s = reader_.decode(m, sink, o_.progress);
        }
        if (s) s = sink.finish();
        if (s && mtimeOf(m)) setTimes(file->fd.get(), nullptr, *m.mtime, 0);
        if (!s) {
            OutputTree::discard(dir->fd, *file);  // nothing half-written stays
            bool cancelled = s.error().kind == ErrorKind::Cancelled;
            fail(r, EntryOutcome::Failed, std::move(s).error(), m);
            return !cancelled;
        }
        if (Status c = tree_.commit(dir->fd, *file, name, replacing); !c) {
            Error e = std::move(c).error();
            fail(r, outcomeOf(e), e, m);
        }
        return true;
    }

#ifndef LZH_ONE_THREAD
    // Gives a small file to the workers; its progress is told now, as a stop
    // asked for then must keep every later member off the disk.
    bool handOut(const Member& m, const std::vector<std::string>& parts, OutputTree::Folder dir,
                 EntryResult& r) {
        if (m.packedSize > 0 && !reportProgress(o_.progress, m.packedSize)) {
            fail(r, EntryOutcome::Failed, cancelled(m.path), m);
            return false;
        }
        std::vector<uint8_t> packed(static_cast<size_t>(m.packedSize));
        SeekableSource& src = reader_.source();
        Status s = src.seek(m.dataOffset());
        if (s) {
            // An archive cut short gives fewer bytes, which the decoder finds truncated.
            auto got = readFully(src, packed.data(), packed.size());
            if (got)
                packed.resize(*got);
            else
                s = std::move(got).error();
        }
        if (!s) {
            fail(r, EntryOutcome::Failed, std::move(s).error(), m);
            return true;
        }
        if (!pool_) pool_ = std::make_unique<WorkerPool>(workerCount());
        static_assert(kInFlightFiles < InOrderNaming::kSlots);
        auto task = std::make_unique<FileTask>(
            tree_, naming_, handedOut_++,
            SettledFile{report_->entries.size() - 1, m, std::move(dir), parts.back(),
                        joinComponents(parts), fileMode(m, o_), mtimeOf(m)},
            std::move(packed));
        pool_->submit(*task);
        inFlightBytes_ += m.packedSize + m.originalSize;
        inFlightNames_.insert(task->settled.claimed);
        inFlight_.push_back(std::move(task));
        if (inFlight_.size() > kInFlightFiles || inFlightBytes_ > kInFlightBytes) {
            // Down to half, waiting once for the last of those: one wake-up
            // per many files, as the workers finish nearly in order.
            const size_t keep = std::min(inFlight_.size() - 1, kInFlightFiles / 2);
            pool_->wait(*inFlight_[inFlight_.size() - 1 - keep]);
            while (inFlight_.size() > keep) nameNext();
        }
        return true;
    }

    // Names the oldest file handed out, or reports why it cannot be.
    void nameNext() {
        std::unique_ptr<FileTask> t = std::move(inFlight_.front());
        inFlight_.pop_front();
        pool_->wait(*t);
        const SettledFile& f = t->settled;
        inFlightBytes_ -= f.member.packedSize + f.member.originalSize;
        inFlightNames_.erase(f.claimed);
        Status s = t->status();
        if (t->needsName()) {  // unnamed files refused: one with a temporary name
            auto made = tree_.createFile(f.dir.fd, f.mode, false);
            if (made) s = fillFile(f.dir.fd, *made, t->data.bytes, f.mtime);
            if (made && s) s = tree_.commit(f.dir.fd, *made, f.name, false);
            if (!made) s = std::move(made).error();
        }
        if (!s) fail(report_->entries[f.entry], outcomeOf(s.error()), s.error(), f.member);
    }
#endif

    // Every file handed out named (or failed).
    void finishAll() {
#ifndef LZH_ONE_THREAD
        while (!inFlight_.empty()) nameNext();
#endif
    }

    // Before a folder is made or opened on `components`: a file handed out
    // under one of those names is named first, as it would have been on one
    // thread, so that the folder meets the file and not the other way round.
    void settleFilesOn(std::span<const std::string> components) {
#ifndef LZH_ONE_THREAD
        if (inFlightNames_.empty()) return;
        std::string prefix;
        for (const auto& c : components) {
            prefix += "/" + c;
            if (inFlightNames_.count(prefix)) {
                finishAll();
                return;
            }
        }
#else
        (void)components;
#endif
    }

    std::optional<int64_t> mtimeOf(const Member& m) const {
        return o_.restoreTimes ? m.mtime : std::nullopt;
    }

    void makeLinks(ExtractReport& report) {
        for (const PendingLink& l : links_) {
            EntryResult& r = report.entries[l.entry];
            if (!claimName(l.components, r)) continue;
            std::string name;
            for (size_t i = 0; i < l.components.size(); ++i)
                name += (i ? "/" : "") + l.components[i];
            if (!linkTargetStaysInside(name, l.target)) {
                r.outcome = EntryOutcome::Refused;
                r.error = refusedPath(Fault::LinkTargetOutside, r.path, l.target);
                continue;
            }
            std::span<const std::string> folder(l.components.data(), l.components.size() - 1);
            auto dir = tree_.openDir(folder, true);
            if (!dir) {
                Error e = std::move(dir).error();
                e.member = r.path;
                r.outcome =
                    e.kind == ErrorKind::RefusedPath ? EntryOutcome::Refused : EntryOutcome::Failed;
                r.error = std::move(e);
                continue;
            }
            if (::symlinkat(l.target.c_str(), dir->fd, l.components.back().c_str()) != 0) {
                int err = errno;
                r.outcome = err == EEXIST ? EntryOutcome::KeptExisting : EntryOutcome::Failed;
                r.error = err == EEXIST ? keptExisting(Fault::NameExists, r.path)
                                        : ioError(IoStep::Symlink, err, name, r.path);
                continue;
            }
            if (o_.restoreTimes && l.mtime)
                setTimes(dir->fd, l.components.back().c_str(), *l.mtime, AT_SYMLINK_NOFOLLOW);
        }
    }

    void applyFolderAttributes() {
        std::stable_sort(dirs_.begin(), dirs_.end(), [](const PendingDir& a, const PendingDir& b) {
            return a.components.size() > b.components.size();
        });
        for (const PendingDir& d : dirs_) {
            auto dir = tree_.openDir(d.components, false);
            if (!dir) continue;
            if (d.mode) ::fchmod(dir->fd, static_cast<mode_t>(*d.mode & ~umask_));
            if (d.mtime) setTimes(dir->fd, nullptr, *d.mtime, 0);
        }
    }

    ArchiveReader& reader_;
    OutputTree& tree_;
    const ExtractOptions& o_;
    uint32_t umask_;
    std::vector<PendingDir> dirs_;
    std::vector<PendingLink> links_;
    std::set<std::string> claimed_;  // names given to a file or a link so far
    ExtractReport* report_ = nullptr;
#ifndef LZH_ONE_THREAD
    InOrderNaming naming_;
    uint64_t handedOut_ = 0;
    std::deque<std::unique_ptr<FileTask>> inFlight_;  // handed out, oldest first
    std::unordered_set<std::string> inFlightNames_;   // their claimed names
    uint64_t inFlightBytes_ = 0;
    std::unique_ptr<WorkerPool> pool_;  // after the tasks: stopped before they go
#endif
};

}  // namespace

bool ExtractReport::ok() const {
    if (fatal) return false;
    return std::all_of(entries.begin(), entries.end(),
                       [](const EntryResult& e) { return e.outcome == EntryOutcome::Extracted; });
}

ExtractReport extractArchive(ArchiveReader& reader, const std::filesystem::path& dest,
                             const ExtractOptions& options) {
    ExtractReport report;
    UniqueFd root(::open(dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) {
        report.fatal = ioError(IoStep::OpenDestination, errno, dest.string());
        return report;
    }
    OutputTree tree(std::move(root));
    Extraction(reader, tree, options).run(report);
    return report;
}

ExtractReport testArchive(ArchiveReader& reader, const ExtractOptions& options) {
    ExtractReport report;
    forEachChosenMember(reader, options, report, [&](const Member& m, EntryResult& r) {
        if (!canDecodeMember(m)) {
            fail(r, EntryOutcome::Unsupported, unsupportedMethod(m.method, m.path), m);
            return true;
        }
        NullSink sink;
        if (Status s = reader.decode(m, sink, options.progress); !s) {
            bool cancelled = s.error().kind == ErrorKind::Cancelled;
            fail(r, EntryOutcome::Failed, std::move(s).error(), m);
            if (cancelled) {
                report.fatal = r.error;
                return false;
            }
        }
        return true;
    });
    return report;
}

}  // namespace lzh
