// extractor.cpp - extraction and testing of a whole archive.
//
// Order matters for safety: files are written as members come; symbolic links
// are made only after every file, so no member can write through a link the
// archive itself planted; folder times and modes are applied last, deepest
// first, so a read-only folder does not stop its own contents.
//
// Small files may be decoded and written on workers (file_workers.h) once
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

#include "lzh/decode/decoder.h"
#include "lzh/extract/file_workers.h"
#include "lzh/extract/macbinary_sink.h"
#include "lzh/extract/output_tree.h"
#include "lzh/extract/safe_path.h"
#include "lzh/format/method_table.h"
#include "lzh/os/descriptor_budget.h"
#include "lzh/os/sparse_file_sink.h"

namespace lzh {
namespace {

constexpr uint32_t kPermissionBits = 0777;  // never setuid, setgid or sticky from an archive
constexpr uint32_t kDefaultFileMode = 0666;
constexpr uint8_t kDosReadOnly = 0x01;
// A file this large has its blocks taken ahead of the writes (SparseFileSink::
// expect()): one call saves more than it costs.
constexpr uint64_t kExpectFrom = uint64_t{1} << 20;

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
    r.parentsDropped = m.parentsDropped;
    r.type = m.type;
    r.originalSize = m.originalSize;
    r.packedSize = m.packedSize;
    r.method = m.method;
    return r;
}

void fail(EntryResult& r, EntryOutcome outcome, Error e) {
    r.outcome = outcome;
    r.error = withMember(std::move(e), r.path);
}

// Stored bits as tar restores them: exactly for root, less the umask for
// anyone else. Without stored bits a file gets what creating it would give.
uint32_t storedMode(uint32_t mode, uint32_t umask, bool exact) {
    return (mode & kPermissionBits) & (exact ? kPermissionBits : ~umask);
}

uint32_t fileMode(const Member& m, const ExtractOptions& o, uint32_t umask, bool exact) {
    if (o.restorePermissions && m.unixMode) return storedMode(*m.unixMode, umask, exact);
    if (o.restorePermissions && (m.dosAttributes & kDosReadOnly))
        return kDefaultFileMode & ~0222u & ~umask;
    return kDefaultFileMode & ~umask;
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

// The entries' results, numbered in archive order: kept in the report, or
// passed to onResult in that order once final, holding only those from the
// first that still waits (ExtractOptions::onResult). The entry being handled
// stays until done(), whatever settles meanwhile.
class Results {
  public:
    Results(ExtractReport& report, const ExtractOptions& o) : report_(report), o_(o) {}

    // The next entry's result, handled until done(); final then, unless it waits.
    size_t add(EntryResult r) {
        if (!o_.onResult) {
            report_.entries.push_back(std::move(r));
            return report_.entries.size() - 1;
        }
        held_.push_back({std::move(r), false});
        handling_ = true;
        return first_ + held_.size() - 1;
    }
    EntryResult& at(size_t entry) {
        return o_.onResult ? held_[entry - first_].result : report_.entries[entry];
    }
    // The entry is final only after settle(): a file on a worker, a link.
    void wait(size_t entry) {
        if (o_.onResult) held_[entry - first_].waiting = true;
    }
    void settle(size_t entry) {
        if (!o_.onResult) return;
        held_[entry - first_].waiting = false;
        release();
    }
    void done() {
        handling_ = false;
        release();
    }

  private:
    // Passes on what is final from the front.
    void release() {
        while (!held_.empty() && !held_.front().waiting && !(handling_ && held_.size() == 1)) {
            o_.onResult(std::move(held_.front().result));
            held_.pop_front();
            ++first_;
        }
    }

    struct Held {
        EntryResult result;
        bool waiting;
    };
    ExtractReport& report_;
    const ExtractOptions& o_;
    std::deque<Held> held_;  // from the first not yet passed on
    size_t first_ = 0;       // the number of held_.front()
    bool handling_ = false;  // held_.back() is the member being handled
};

// Walks the members `o` chooses, giving each its entry in `results` before
// `one` handles it; `one` returns false to stop the walk, having set the fatal error.
template <class One>
void forEachChosenMember(ArchiveReader& reader, const ExtractOptions& o, ExtractReport& report,
                         Results& results, One one) {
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
        const size_t entry = results.add(resultFor(m));
        const bool goOn = one(m, results.at(entry), entry);
        results.done();
        if (!goOn) return;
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

// Descriptors a run needs whatever it keeps: the folder being walked and the
// one below it, the file being written, a sweep's listing, and a few for the
// caller's other threads.
constexpr size_t kDescriptorsAlwaysNeeded = 6;
// Each file in flight on the workers may hold its folder and itself.
constexpr size_t kDescriptorsPerFileInFlight = 2;

// What is kept open for speed, sized to what the limit leaves: a third for
// folders along the path, the rest for files in flight.
struct DescriptorShares {
    size_t folders;
    size_t filesInFlight;
};

DescriptorShares shareDescriptors() {
    const size_t free = freeDescriptors();
    const size_t spare = free > kDescriptorsAlwaysNeeded ? free - kDescriptorsAlwaysNeeded : 0;
    const size_t folders = std::min(OutputTree::kMaxKept, spare / 3);
    return {folders, (spare - folders) / kDescriptorsPerFileInFlight};
}

class Extraction {
  public:
    Extraction(ArchiveReader& reader, OutputTree& tree, const ExtractOptions& o,
               ExtractReport& report, DescriptorShares shares)
        : reader_(reader),
          tree_(tree),
          o_(o),
          report_(report),
          results_(report, o),
          umask_(tree.umask()),
          workers_(makeFileWorkers({tree, reader.source(), o.progress,
                                    [this](size_t entry, Status s) { settleTaken(entry, s); },
                                    shares.filesInFlight})) {
        tree_.keepAtMost(shares.folders);
    }

    void run() {
        forEachChosenMember(reader_, o_, report_, results_,
                            [&](const Member& m, EntryResult& r, size_t entry) {
                                if (extractOne(m, r, entry)) return true;
                                report_.fatal = r.error;
                                return false;
                            });
        workers_->finishAll();
        makeLinks();
        applyFolderAttributes();
    }

  private:
    // False when the whole run must stop (cancelled).
    bool extractOne(const Member& m, EntryResult& r, size_t index) {
        auto parts = entryComponents(m.path);
        if (!parts) {
            fail(r, EntryOutcome::Refused, std::move(parts).error());
            return true;
        }
        if (!canDecodeMember(m)) {
            fail(r, EntryOutcome::Unsupported, unsupportedMethod(m.method, m.path));
            return true;
        }
        switch (m.type) {
            case EntryType::Directory: {
                workers_->settleOn(*parts);
                auto dir = openFolder(*parts, true);
                if (!dir) {
                    Error e = std::move(dir).error();
                    fail(r,
                         e.kind == ErrorKind::RefusedPath ? EntryOutcome::Refused
                                                          : EntryOutcome::Failed,
                         e);
                    return true;
                }
                dirs_.push_back(
                    {*parts, o_.restoreTimes ? m.mtime : std::nullopt,
                     o_.restorePermissions && m.unixMode
                         ? std::optional<uint32_t>(storedMode(*m.unixMode, umask_, exactModes_))
                         : std::nullopt});
                return true;
            }
            case EntryType::Symlink:
                links_.push_back({index, *parts, m.linkTarget, m.mtime});
                results_.wait(index);
                return true;
            case EntryType::File:
                if (!claimName(*parts, r)) return true;
                return extractFile(m, *parts, r, index);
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

    bool extractFile(const Member& m, const std::vector<std::string>& parts, EntryResult& r,
                     size_t index) {
        std::span<const std::string> folder(parts.data(), parts.size() - 1);
        const std::string& name = parts.back();
        workers_->settleOn(folder);
        auto dir = openFolder(folder, true);
        if (!dir) {
            Error e = std::move(dir).error();
            fail(r, e.kind == ErrorKind::RefusedPath ? EntryOutcome::Refused : EntryOutcome::Failed,
                 e);
            return true;
        }
        const bool replacing = o_.overwrite && !OutputTree::isFolder(dir->fd, name);
        // A folder this extraction made holds only its own members: looking
        // first would cost every file a lookup for the rare duplicate name,
        // which the no-replace commit keeps out all the same.
        if (!replacing && !dir->fresh && OutputTree::exists(dir->fd, name)) {
            fail(r, EntryOutcome::KeptExisting, keptExisting(Fault::FileExists, m.path));
            return true;
        }
        // Waits until the workers settle it, should they take it (maybe at once).
        // The workers write files as they are; a filtered one is written here.
        results_.wait(index);
        switch (o_.filter
                    ? FileWorkers::Took::No
                    : workers_->take({index, m, parts, *dir, fileMode(m, o_, umask_, exactModes_),
                                      mtimeOf(m), replacing})) {
            case FileWorkers::Took::No:
                results_.settle(index);
                break;
            case FileWorkers::Took::Yes:
                return true;
            case FileWorkers::Took::Stop:
                return false;
        }
        const uint32_t mode = fileMode(m, o_, umask_, exactModes_);
        auto file = tree_.createFile(dir->fd, mode, replacing);
        if (!file && OutputTree::outOfDescriptors(file.error())) {
            relieve();
            file = tree_.createFile(dir->fd, mode, replacing);
        }
        if (!file) {
            fail(r, EntryOutcome::Failed, std::move(file).error());
            return true;
        }
        SparseFileSink fileSink(file->fd.get());
        // Its blocks taken ahead: the writes of a large file, one core's
        // work beside the decoding on all the others, cost a fifth less.
        if (!o_.filter && !mayHoldMacBinary(m) && m.originalSize >= kExpectFrom)
            fileSink.expect(m.originalSize);
        const std::unique_ptr<FinishingSink> filter = o_.filter ? o_.filter(fileSink) : nullptr;
        ByteSink& sink = filter ? *filter : static_cast<ByteSink&>(fileSink);
        Status s;
        if (mayHoldMacBinary(m)) {
            MacBinarySink dataFork(sink, m);
            s = reader_.decode(m, dataFork, o_.progress);
            if (s) s = dataFork.finish();
            if (s && dataFork.dataForkBytes()) r.originalSize = *dataFork.dataForkBytes();
        } else {
            s = reader_.decode(m, sink, o_.progress);
        }
        if (s && filter) s = filter->finish();
        if (s) s = fileSink.finish();
        if (s && mtimeOf(m)) setTimes(file->fd.get(), nullptr, *m.mtime, 0);
        if (!s) {
            OutputTree::discard(dir->fd, *file);  // nothing half-written stays
            bool cancelled = s.error().kind == ErrorKind::Cancelled;
            fail(r, EntryOutcome::Failed, std::move(s).error());
            return !cancelled;
        }
        if (Status c = tree_.commit(dir->fd, *file, name, replacing); !c) {
            Error e = std::move(c).error();
            fail(r, outcomeOf(e), e);
        }
        return true;
    }

    // A file the workers took is named, or has failed.
    void settleTaken(size_t entry, const Status& s) {
        if (!s) fail(results_.at(entry), outcomeOf(s.error()), s.error());
        results_.settle(entry);
    }

    // Lets go of every descriptor held for speed: for a step that found none
    // free, as the caller's other threads may take some meanwhile.
    void relieve() {
        workers_->finishAll();
        tree_.dropKept();
    }

    // The folder of `components`, tried once more without the descriptors
    // held for speed when none was free.
    Expected<OutputTree::Folder> openFolder(std::span<const std::string> components, bool create) {
        auto dir = tree_.openDir(components, create);
        if (!dir && OutputTree::outOfDescriptors(dir.error())) {
            relieve();
            dir = tree_.openDir(components, create);
        }
        return dir;
    }

    std::optional<int64_t> mtimeOf(const Member& m) const {
        return o_.restoreTimes ? m.mtime : std::nullopt;
    }

    void makeLinks() {
        for (const PendingLink& l : links_) {
            makeLink(l, results_.at(l.entry));
            results_.settle(l.entry);
        }
    }

    void makeLink(const PendingLink& l, EntryResult& r) {
        if (!claimName(l.components, r)) return;
        std::string name;
        for (size_t i = 0; i < l.components.size(); ++i) name += (i ? "/" : "") + l.components[i];
        if (!linkTargetStaysInside(name, l.target)) {
            r.outcome = EntryOutcome::Refused;
            r.error = refusedPath(Fault::LinkTargetOutside, r.path, l.target);
            return;
        }
        std::span<const std::string> folder(l.components.data(), l.components.size() - 1);
        auto dir = openFolder(folder, true);
        if (!dir) {
            Error e = std::move(dir).error();
            e.member = r.path;
            r.outcome =
                e.kind == ErrorKind::RefusedPath ? EntryOutcome::Refused : EntryOutcome::Failed;
            r.error = std::move(e);
            return;
        }
        if (::symlinkat(l.target.c_str(), dir->fd, l.components.back().c_str()) != 0) {
            int err = errno;
            r.outcome = err == EEXIST ? EntryOutcome::KeptExisting : EntryOutcome::Failed;
            r.error = err == EEXIST ? keptExisting(Fault::NameExists, r.path)
                                    : ioError(IoStep::Symlink, err, name, r.path);
            return;
        }
        if (o_.restoreTimes && l.mtime)
            setTimes(dir->fd, l.components.back().c_str(), *l.mtime, AT_SYMLINK_NOFOLLOW);
    }

    void applyFolderAttributes() {
        std::stable_sort(dirs_.begin(), dirs_.end(), [](const PendingDir& a, const PendingDir& b) {
            return a.components.size() > b.components.size();
        });
        for (const PendingDir& d : dirs_) {
            auto dir = openFolder(d.components, false);
            if (!dir) continue;
            if (d.mode) ::fchmod(dir->fd, static_cast<mode_t>(*d.mode));
            if (d.mtime) setTimes(dir->fd, nullptr, *d.mtime, 0);
        }
    }

    ArchiveReader& reader_;
    OutputTree& tree_;
    const ExtractOptions& o_;
    ExtractReport& report_;
    Results results_;
    uint32_t umask_;
    const bool exactModes_ = ::geteuid() == 0;  // tar's rule: root keeps the stored bits
    std::vector<PendingDir> dirs_;
    std::vector<PendingLink> links_;
    std::set<std::string> claimed_;  // names given to a file or a link so far
    std::unique_ptr<FileWorkers> workers_;
};

}  // namespace

ExtractReport extractArchive(ArchiveReader& reader, const std::filesystem::path& dest,
                             const ExtractOptions& options) {
    ExtractReport report;
    UniqueFd root(::open(dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) {
        report.fatal = ioError(IoStep::OpenDestination, errno, dest.string());
        return report;
    }
    // Counted before the tree's own walks begin, the destination open.
    const DescriptorShares shares = shareDescriptors();
    OutputTree tree(std::move(root));
    Extraction(reader, tree, options, report, shares).run();
    report.damage = reader.damage();
    return report;
}

ExtractReport testArchive(ArchiveReader& reader, const ExtractOptions& options) {
    ExtractReport report;
    Results results(report, options);
    forEachChosenMember(
        reader, options, report, results, [&](const Member& m, EntryResult& r, size_t) {
            if (!canDecodeMember(m)) {
                fail(r, EntryOutcome::Unsupported, unsupportedMethod(m.method, m.path));
                return true;
            }
            NullSink sink;
            if (Status s = reader.decode(m, sink, options.progress); !s) {
                bool cancelled = s.error().kind == ErrorKind::Cancelled;
                fail(r, EntryOutcome::Failed, std::move(s).error());
                if (cancelled) {
                    report.fatal = r.error;
                    return false;
                }
            }
            return true;
        });
    report.damage = reader.damage();
    return report;
}

}  // namespace lzh
