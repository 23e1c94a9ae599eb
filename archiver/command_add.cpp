// command_add.cpp - `a`: create an archive, or add to it and replace members;
// `u` the same for files newer than their members only (command_update.cpp).
//
// Members not named again are copied byte for byte (copyMember), so updating a
// large archive recompresses only what changed; a replaced member keeps its
// place, new ones follow. The result goes through AtomicFile.
#include <sys/stat.h>

#include <cerrno>
#include <map>

#include "archiver/archive_open.h"
#include "archiver/atomic_file.h"
#include "archiver/command_failure.h"
#include "archiver/commands.h"
#include "archiver/file_collection.h"
#include "archiver/file_mode.h"
#include "archiver/member_text.h"
#include "archiver/parallel_compress.h"
#include "archiver/writer_lock.h"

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

struct Step {
    bool copy;  // copy old member `index`, or write the next compressed entry
    size_t index;
};

}  // namespace

int runAdd(const Options& o, ProgressTracker& progress, Report& report) {
    const std::string archiveName = withArchiveExtension(o.paths[0]);
    const fs::path archive(archiveName);
    const fs::path folder = archive.parent_path().empty() ? fs::path(".") : archive.parent_path();

    struct stat fst {};
    if (::stat(folder.c_str(), &fst) != 0 || !S_ISDIR(fst.st_mode))
        throw CommandFailure(UNLHA_ERR_NOT_FOUND, "書庫を置くフォルダーがありません",
                             folder.string());
    // Held until the new archive is in place, so what is read below is what is replaced.
    WriterLock lock(folder, progress);
    Exclusions exclusions;
    exclusions.archiveFolder = {fst.st_dev, fst.st_ino};
    exclusions.haveArchiveFolder = true;

    // An existing archive is read whole before anything is written: a file that
    // is not an archive is refused, never replaced.
    std::optional<OpenedArchive> old;
    std::vector<lzh::Member> oldMembers;
    mode_t mode = 0666 & ~currentUmask();
    struct stat ast {};
    if (::lstat(archive.c_str(), &ast) == 0) {
        if (S_ISLNK(ast.st_mode) || !S_ISREG(ast.st_mode))
            throw CommandFailure(UNLHA_ERR_BAD_ARCHIVE,
                                 "書庫の名前のところに普通のファイルでないものがあります",
                                 archiveName);
        exclusions.files.push_back({ast.st_dev, ast.st_ino});
        old.emplace(openArchive(archive));
        if (old->selfExtracting())
            throw CommandFailure(UNLHA_ERR_BAD_ARCHIVE, "自己解凍ファイルには追加できません",
                                 archiveName);
        oldMembers = readAllMembers(old->reader, archiveName, progress);
        mode = ast.st_mode & 07777;
    } else if (errno != ENOENT) {
        throw failureFromError(lzh::ioError(errno, "stat"), archiveName);
    }
    struct stat rst {};
    if (::stat((folder / runFileName(archive)).c_str(), &rst) == 0)
        exclusions.files.push_back({rst.st_dev, rst.st_ino});

    Collection c = collectFiles(o, exclusions);
    const size_t upToDate = o.command == Command::Update ? keepOnlyNewer(c, oldMembers) : 0;
    if (c.entries.empty() && upToDate > 0) {  // `u` with nothing newer: the archive stays
        report.line("書庫 " + text::maskName(archiveName) +
                    " はそのままです。新しいものはありません (" + std::to_string(upToDate) +
                    " 件)。");
        return UNLHA_OK;
    }
    if (c.entries.empty())
        throw CommandFailure(UNLHA_ERR_NOT_FOUND, "格納するファイルがありません", archiveName);

    // The write plan: old members in their order, each replaced in place when
    // named again; then the new names. Entries are compressed in plan order.
    std::map<std::string, size_t> newByName;
    for (size_t i = 0; i < c.entries.size(); ++i) newByName.emplace(c.entries[i].path, i);
    std::vector<Step> plan;
    std::vector<bool> placed(c.entries.size(), false);
    std::vector<size_t> order;  // collection index of each compressed entry
    size_t replaced = 0;
    for (size_t i = 0; i < oldMembers.size(); ++i) {
        auto it = newByName.find(oldMembers[i].path);
        if (it != newByName.end() && !placed[it->second]) {
            placed[it->second] = true;
            plan.push_back({false, order.size()});
            order.push_back(it->second);
            ++replaced;
        } else if (it == newByName.end()) {
            plan.push_back({true, i});
        }
    }
    for (size_t i = 0; i < c.entries.size(); ++i)
        if (!placed[i]) {
            plan.push_back({false, order.size()});
            order.push_back(i);
        }
    std::vector<lzh::SourceEntry> toCompress;
    std::vector<uint64_t> sizes;
    std::vector<timespec> mtimes;
    toCompress.reserve(order.size());
    for (size_t i : order) {
        toCompress.push_back(c.entries[i]);
        sizes.push_back(c.sizes[i]);
        mtimes.push_back(c.mtimes[i]);
    }

    lzh::WriterOptions wopts;
    wopts.encode.method = o.method;
    wopts.encode.level = o.level;
    wopts.header.level = o.headerLevel;
    wopts.header.utf16Always = o.utf16Always;

    progress.setTotal(c.totalBytes);
    progress.setCurrent(toCompress.front().path);
    progress.pump(true);

    AtomicFile out(archive, mode);
    lzh::FdSink sink(out.fd());
    lzh::ArchiveWriter writer(sink, wopts.header);
    ParallelCompressor compressor(toCompress, sizes, wopts, o.threads, progress);

    std::vector<lzh::Member> written;
    std::vector<std::string> changed;
    uint64_t originalTotal = 0, packedTotal = 0;
    size_t copied = 0;
    for (const Step& step : plan) {
        // At every member: a folder of many small files never makes next() wait.
        if (!progress.atMember(step.copy ? oldMembers[step.index].path
                                         : toCompress[step.index].path))
            throw cancelledFailure(archiveName);
        if (step.copy) {
            const lzh::Member& m = oldMembers[step.index];
            if (auto s = writer.copyMember(old->reader.source(), m); !s)
                throw failureFromError(s.error(), m.path);
            ++copied;
            continue;
        }
        const lzh::SourceEntry& e = toCompress[step.index];
        auto prepared = compressor.next();
        if (!prepared)
            throw failureFromError(prepared.error(),
                                   e.type == lzh::EntryType::File ? e.source.string() : e.path);
        if (auto s = writer.write(*prepared); !s) throw failureFromError(s.error(), archiveName);
        // Written, so read for the last time.
        if (e.type == lzh::EntryType::File &&
            changedSince(e.source, sizes[step.index], mtimes[step.index]))
            changed.push_back(e.source.string());
        originalTotal += prepared->member.originalSize;
        packedTotal += prepared->member.packedSize;
        written.push_back(prepared->member);
    }
    if (auto s = writer.finish(); !s) throw failureFromError(s.error(), archiveName);
    if (auto s = sink.flush(); !s) throw failureFromError(s.error(), archiveName);
    if (!progress.pump(true)) throw cancelledFailure(archiveName);
    out.commit();

    report.line("書庫 " + text::maskName(archiveName) +
                (old ? " を更新しました。" : " を作成しました。"));
    for (const auto& name : changed)
        report.line("  読み込み中に変更されました (読んだとおりに格納しました): " +
                    text::maskName(name));
    std::string counts = "格納 " + std::to_string(written.size()) + " 件";
    if (old)
        counts += " (新規 " + std::to_string(written.size() - replaced) + "・置き換え " +
                  std::to_string(replaced) + "・そのまま " + std::to_string(copied) + ")";
    report.line(counts + "  " + groupDigits(originalTotal) + " バイト → " +
                groupDigits(packedTotal) + " バイト (" + ratioText(originalTotal, packedTotal) +
                ")");
    report.line("書庫のサイズ " + groupDigits(writer.bytesWritten()) + " バイト");
    for (const auto& s : c.skipped)
        report.line("  特殊なファイルなので格納しませんでした: " + text::maskName(s));
    for (const auto& m : written) report.line(memberLine(m));
    return changed.empty() ? UNLHA_OK : UNLHA_ERR_IO;
}

}  // namespace archiver
