// command_add.cpp - `a`: create an archive, or add to it and replace members;
// `u` the same for files newer than their members only (command_update.cpp).
//
// Members not named again are copied byte for byte (copyMember), so updating a
// large archive recompresses only what changed; a replaced member keeps its
// place, new ones follow (update_plan.h). Checks and collection, then the plan,
// the writing (through AtomicFile) and the report, each in its own step.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archiver/archive_open.h"
#include "archiver/archive_stamp.h"
#include "archiver/atomic_file.h"
#include "archiver/command_failure.h"
#include "archiver/commands.h"
#include "archiver/file_collection.h"
#include "archiver/file_mode.h"
#include "archiver/folder_of.h"
#include "archiver/member_text.h"
#include "archiver/parallel_compress.h"
#include "archiver/standard_stream.h"
#include "archiver/update_plan.h"
#include "archiver/writer_lock.h"
#include "lzh/os/fd_sink.h"
#include "lzh/os/process_umask.h"

namespace archiver {
namespace fs = std::filesystem;
namespace {

// Size and time as collected against now: a source that changed while it was
// read may be stored torn.
bool changedSince(const fs::path& source, uint64_t size, const timespec& mtime) {
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0) return true;
    return static_cast<uint64_t>(st.st_size) != size || st.st_mtim.tv_sec != mtime.tv_sec ||
           st.st_mtim.tv_nsec != mtime.tv_nsec;
}

// The entries to compress, in plan order. Moved out of the collection rather
// than copied: for a large folder the entries are most of the memory a
// command holds.
std::vector<CollectedEntry> inPlanOrder(Collection& c, const UpdatePlan& plan) {
    std::vector<CollectedEntry> todo;
    bool inOrder = true;
    for (size_t k = 0; k < plan.order.size() && inOrder; ++k) inOrder = plan.order[k] == k;
    if (inOrder && plan.order.size() == c.entries.size()) {
        todo = std::move(c.entries);
    } else {
        todo.reserve(plan.order.size());
        for (size_t i : plan.order) todo.push_back(std::move(c.entries[i]));
    }
    c.entries = {};
    return todo;
}

struct Written {
    size_t stored = 0;
    std::vector<std::string> changed;  // sources that changed while read
    uint64_t originalTotal = 0, packedTotal = 0, archiveBytes = 0;
    size_t copied = 0;
    uint64_t keptAfterEnd = 0;  // bytes after the old archive's end, no member's
};

// Carries out the plan into `out`: old members copied from `old`, the others
// compressed (on several threads) and written in order, each with its line
// in `lines`: a written member keeps nothing else.
Written writeArchive(const UpdatePlan& plan, const std::vector<lzh::Member>& oldMembers,
                     OpenedArchive* old, const std::vector<CollectedEntry>& todo, const Options& o,
                     const std::string& archiveName, int out, ProgressTracker& progress,
                     ReportPart& lines) {
    lzh::WriterOptions wopts;
    wopts.encode.method = o.method;
    wopts.encode.level = o.level;
    wopts.header.level = o.headerLevel;
    wopts.header.utf16Always = o.utf16Always;
    wopts.header.generic = o.generic;
    wopts.text = o.text;
    wopts.header.names = o.writeNames;

    lzh::FdSink sink(out);
    sink.startDiskWritesEvery(AtomicFile::kDiskWritesEvery);
    lzh::ArchiveWriter writer(sink, wopts.header);
    ParallelCompressor compressor(todo, wopts, o.threads, progress);
    Written w;
    for (const UpdatePlan::Step& step : plan.steps) {
        // At every member: a folder of many small files never makes next() wait.
        if (!progress.atMember(step.copy ? oldMembers[step.index].path
                                         : todo[step.index].entry.path))
            throw cancelledFailure(archiveName);
        if (step.copy) {
            const lzh::Member& m = oldMembers[step.index];
            if (auto s = writer.copyMember(old->reader.source(), m); !s)
                throw failureFromError(s.error(), m.path);
            ++w.copied;
            continue;
        }
        const CollectedEntry& collected = todo[step.index];
        const lzh::SourceEntry& e = collected.entry;
        auto prepared = compressor.next(writer);
        if (!prepared) {
            if (writer.streamFailed()) {
                lzh::Error err = prepared.error();
                err.member.clear();
                throw failureFromError(err, archiveName);
            }
            throw failureFromError(prepared.error(),
                                   e.type == lzh::EntryType::File ? e.source : e.path);
        }
        if (auto s = writer.write(*prepared); !s) throw failureFromError(s.error(), archiveName);
        // Written, so read for the last time.
        if (e.type == lzh::EntryType::File &&
            changedSince(e.source, collected.size, collected.mtime))
            w.changed.push_back(e.source);
        w.originalTotal += prepared->member.originalSize;
        w.packedTotal += prepared->member.packedSize;
        lines.line(memberLine(prepared->member));
        ++w.stored;
    }
    if (auto s = writer.finish(); !s) throw failureFromError(s.error(), archiveName);
    if (old) w.keptAfterEnd = keepWhatFollowsTheEnd(old->reader, writer, archiveName);
    if (auto s = sink.flush(); !s) throw failureFromError(s.error(), archiveName);
    w.archiveBytes = writer.bytesWritten();
    return w;
}

// The headline first, then what needs the reader's eye, then the counts;
// the members' lines follow in their own part.
void reportAdd(const std::string& archiveName, bool updated, const UpdatePlan& plan,
               const Written& w, const Collection& c, Report& report) {
    report.line("書庫 " + text::maskName(archiveName) +
                (updated ? " を更新しました。" : " を作成しました。"));
    for (const auto& name : w.changed)
        report.line("  読み込み中に変更されました (読んだとおりに格納しました): " +
                    text::maskName(name));
    if (w.keptAfterEnd > 0) report.line(keptAfterEndLine(w.keptAfterEnd));
    std::string counts = "格納 " + std::to_string(w.stored) + " 件";
    if (updated)
        counts += " (新規 " + std::to_string(w.stored - plan.replaced) + "・置き換え " +
                  std::to_string(plan.replaced) + "・そのまま " + std::to_string(w.copied) + ")";
    report.line(counts + "  " + groupDigits(w.originalTotal) + " バイト → " +
                groupDigits(w.packedTotal) + " バイト (" +
                ratioText(w.originalTotal, w.packedTotal) + ")");
    report.line("書庫のサイズ " + groupDigits(w.archiveBytes) + " バイト");
    for (const auto& s : c.skipped)
        report.line("  特殊なファイルなので格納しませんでした: " + text::maskName(s));
    for (const auto& s : c.cut)
        report.line("  名前が長すぎるので切り詰めて格納しました: " + text::maskName(s));
    for (const auto& t : c.liveTemps)
        report.line("  ほかの処理が書いている途中の一時ファイルなので格納しませんでした: " +
                    text::maskName(t));
}

}  // namespace

int runAdd(const Options& o, ProgressTracker& progress, Report& report) {
    return runAdding(o, progress, report, nullptr);
}

namespace {

// --pipe: made anew in an unnamed file and copied to standard output once complete.
int addToStandardOutput(const Options& o, ProgressTracker& progress, Report& report) {
    const std::string archiveName = o.paths[0];
    // Standard output sent to a file among those collected: never stored in itself.
    Exclusions exclusions;
    struct stat out {};
    if (::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode))
        exclusions.files.push_back({out.st_dev, out.st_ino});
    Collection c = collectFiles(o, exclusions);
    prepareStoredNames(c, o);
    if (c.entries.empty())
        throw CommandFailure(UNLHA_ERR_NOT_FOUND, "格納するファイルがありません", archiveName);
    std::vector<std::string_view> newNames;
    newNames.reserve(c.entries.size());
    for (const auto& e : c.entries) newNames.push_back(e.entry.path);
    const UpdatePlan plan = planUpdate({}, newNames);
    std::vector<CollectedEntry> todo = inPlanOrder(c, plan);
    progress.setTotal(c.totalBytes);
    progress.setCurrent(todo.front().entry.path);
    progress.pump(true);

    lzh::UniqueFd file = unnamedTempFile();
    const Written w =
        writeArchive(plan, {}, nullptr, todo, o, archiveName, file.get(), progress, report.part());
    if (!progress.pump(true)) throw cancelledFailure(archiveName);
    copyToStandardOutput(file.get());
    todo = {};
    reportAdd(archiveName, false, plan, w, c, report);
    return w.changed.empty() ? UNLHA_OK : UNLHA_ERR_IO;
}

}  // namespace

int runAdding(const Options& o, ProgressTracker& progress, Report& report,
              CollectionFilter filter) {
    if (o.pipe) return addToStandardOutput(o, progress, report);
    const std::string archiveName = withArchiveExtension(o.paths[0]);
    const fs::path archive(archiveName);
    const fs::path folder = folderOf(archive);

    struct stat fst {};
    if (::stat(folder.c_str(), &fst) != 0 || !S_ISDIR(fst.st_mode))
        throw CommandFailure(UNLHA_ERR_NOT_FOUND, "書庫を置くフォルダーがありません",
                             folder.string());
    // Held until the new archive is in place, so what is read below is what is replaced.
    WriterLock lock(folder, progress);
    Exclusions exclusions;

    // An existing archive is read whole before anything is written: a file that
    // is not an archive is refused, never replaced.
    std::optional<OpenedArchive> old;
    std::vector<lzh::Member> oldMembers;
    mode_t mode = 0666 & ~static_cast<mode_t>(lzh::currentUmask());
    std::optional<gid_t> group;  // a rewrite keeps the archive's, a new one the folder's
    struct stat ast {};
    if (::lstat(archive.c_str(), &ast) == 0 && o.createAnew) {
        // Replaced whole: only kept out of what is stored, and its mode kept.
        exclusions.files.push_back({ast.st_dev, ast.st_ino});
        if (S_ISREG(ast.st_mode)) mode = ast.st_mode & 07777;
    } else if (::lstat(archive.c_str(), &ast) == 0) {
        if (S_ISLNK(ast.st_mode) || !S_ISREG(ast.st_mode))
            throw CommandFailure(UNLHA_ERR_BAD_ARCHIVE,
                                 "書庫の名前のところに普通のファイルでないものがあります",
                                 archiveName);
        exclusions.files.push_back({ast.st_dev, ast.st_ino});
        old.emplace(openArchive(archive, readOptions(o)));
        if (old->selfExtracting())
            throw CommandFailure(UNLHA_ERR_BAD_ARCHIVE, "自己解凍ファイルには追加できません",
                                 archiveName);
        oldMembers = readAllMembers(old->reader, archiveName, progress);
        mode = ast.st_mode & 07777;
        group = ast.st_gid;
    } else if (errno != ENOENT) {
        throw failureFromError(lzh::ioError(lzh::IoStep::Stat, errno), archiveName);
    }
    for (sfx::SfxTarget target : {sfx::SfxTarget::Linux, sfx::SfxTarget::Windows}) {
        struct stat rst {};
        if (::stat((folder / sfxFileName(archive, target)).c_str(), &rst) == 0)
            exclusions.files.push_back({rst.st_dev, rst.st_ino});
    }

    // Made before the files are collected: what a killed run left is swept
    // first, and the new one, which may lie in a folder being archived, is
    // known by its identity and left out.
    AtomicFile out(archive, mode, group);
    exclusions.files.push_back({out.device(), out.inode()});
    Collection c = collectFiles(o, exclusions);
    prepareStoredNames(c, o);
    const size_t upToDate = filter ? filter(c, oldMembers) : 0;
    if (c.entries.empty() && upToDate > 0) {  // `u` with nothing newer: the archive stays
        report.line("書庫 " + text::maskName(archiveName) +
                    " はそのままです。新しいものはありません (" + std::to_string(upToDate) +
                    " 件)。");
        return UNLHA_OK;
    }
    if (c.entries.empty())
        throw CommandFailure(UNLHA_ERR_NOT_FOUND, "格納するファイルがありません", archiveName);

    UpdatePlan plan;
    {
        std::vector<std::string> oldNames;
        std::vector<std::string_view> newNames;
        for (const auto& m : oldMembers) oldNames.push_back(m.path);
        newNames.reserve(c.entries.size());
        for (const auto& e : c.entries) newNames.push_back(e.entry.path);
        plan = planUpdate(oldNames, newNames);
    }
    std::vector<CollectedEntry> todo = inPlanOrder(c, plan);

    progress.setTotal(c.totalBytes);
    progress.setCurrent(todo.front().entry.path);
    progress.pump(true);

    const Written w = writeArchive(plan, oldMembers, old ? &*old : nullptr, todo, o, archiveName,
                                   out.fd(), progress, report.part());
    if (!progress.pump(true)) throw cancelledFailure(archiveName);
    out.commit();
    if (o.timestampArchive) stampArchive(archive, progress);
    todo = {};  // only the report is left to make: let the entries go first

    reportAdd(archiveName, old.has_value(), plan, w, c, report);
    return w.changed.empty() ? UNLHA_OK : UNLHA_ERR_IO;
}

}  // namespace archiver
