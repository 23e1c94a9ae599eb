// command_delete.cpp - `d`: the archive without the chosen members.
//
// The members kept are copied byte for byte into a new archive that replaces
// the old one only when complete (AtomicFile), under the folder's writer lock
// as `a` holds it: a failure or a cancel leaves the archive as it was. A name
// that chooses nothing refuses the whole command before anything is written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archiver/archive_open.h"
#include "archiver/archive_stamp.h"
#include "archiver/atomic_file.h"
#include "archiver/command_failure.h"
#include "archiver/commands.h"
#include "archiver/folder_of.h"
#include "archiver/member_selection.h"
#include "archiver/member_text.h"
#include "archiver/writer_lock.h"
#include "lzh/common/byte_io.h"
#include "lzh/os/fd_sink.h"
#include "lzh/write/archive_writer.h"

namespace archiver {
namespace fs = std::filesystem;

// Members are resolved twice: the first pass settles what will go and refuses unknown names before
// any output exists, and the copy loop then decides again for each member as it walks the same
// list.
int runDelete(const Options& o, ProgressTracker& progress, Report& report) {
    const std::string archiveName = withArchiveExtension(o.paths[0]);
    const fs::path archive(archiveName);
    const fs::path folder = folderOf(archive);
    // Taken before the archive is looked at, so its mode, group and members are read while this
    // command holds the folder. It lasts until the function returns, past the commit or the
    // unlink.
    WriterLock lock(folder, progress);

    struct stat ast {};
    if (::lstat(archive.c_str(), &ast) != 0) {
        if (errno == ENOENT)
            throw CommandFailure(UNLHA_ERR_NOT_FOUND, "書庫が見つかりません", archiveName);
        throw failureFromError(lzh::ioError(lzh::IoStep::Stat, errno), archiveName);
    }
    // lstat does not follow a link, so a link at the archive's name is refused here rather than
    // being replaced by a regular file while its target stays unchanged.
    if (S_ISLNK(ast.st_mode) || !S_ISREG(ast.st_mode))
        throw CommandFailure(UNLHA_ERR_BAD_ARCHIVE,
                             "書庫の名前のところに普通のファイルでないものがあります", archiveName);
    OpenedArchive opened = openArchive(archive, readOptions(o));
    if (opened.selfExtracting())
        throw CommandFailure(UNLHA_ERR_BAD_ARCHIVE, "自己解凍ファイルからは削除できません",
                             archiveName);
    const std::vector<lzh::Member> members = readAllMembers(opened.reader, archiveName, progress);
    MemberSelection selection({o.paths.begin() + 1, o.paths.end()});
    const std::vector<lzh::Member> removed = chooseMembers(members, selection);

    uint64_t total = 0;
    // Removed members count too, because the loop below adds each member before choosing: a
    // 40-byte header with 100 packed bytes adds 140 either way, and the bar still reaches its
    // total.
    for (const auto& m : members) total += m.headerSize + m.packedSize;
    progress.setTotal(total);
    progress.pump(true);

    // The mask drops the file type bits and keeps the permission and set-id bits, so 0100644
    // becomes 0644 and the new archive has the old one's mode and group.
    AtomicFile out(archive, ast.st_mode & 07777, ast.st_gid);
    lzh::FdSink sink(out.fd());
    sink.startDiskWritesEvery(AtomicFile::kDiskWritesEvery);
    lzh::ArchiveWriter writer(sink, lzh::HeaderOptions{});
    MemberSelection again({o.paths.begin() + 1, o.paths.end()});
    size_t kept = 0;
    for (const lzh::Member& m : members) {
        progress.add(m.headerSize + m.packedSize);
        if (!progress.atMember(m.path)) throw cancelledFailure(archiveName);
        if (again.choose(m.path)) continue;
        if (auto s = writer.copyMember(opened.reader.source(), m); !s)
            throw failureFromError(s.error(), m.path);
        ++kept;
    }
    // The order matters: the end of the archive is written first, then whatever followed it in the
    // old file, and the flush comes before the commit so that a late write error still stops the
    // replacement.
    if (auto s = writer.finish(); !s) throw failureFromError(s.error(), archiveName);
    const uint64_t keptAfterEnd = keepWhatFollowsTheEnd(opened.reader, writer, archiveName);
    if (auto s = sink.flush(); !s) throw failureFromError(s.error(), archiveName);
    // The last point at which a cancel is honoured; beyond it the old archive is either unlinked
    // or replaced.
    if (!progress.pump(true)) throw cancelledFailure(archiveName);
    // Without the removeEmpty option, an archive left with no members is still committed as an
    // empty one.
    if (kept == 0 && o.removeEmpty) {
        // The temporary file goes with `out`; the archive with it.
        if (::unlink(archive.c_str()) != 0)
            throw failureFromError(lzh::ioError(lzh::IoStep::Rename, errno), archiveName);
        report.line("書庫 " + text::maskName(archiveName) + " から " +
                    std::to_string(removed.size()) + " 件を削除し、空になった書庫を消しました。");
        for (const auto& m : removed) report.line(memberLine(m));
        return UNLHA_OK;
    }
    out.commit();
    // Works on the path, so it must follow the commit to reach the new file.
    if (o.timestampArchive) stampArchive(archive, progress);

    report.line("書庫 " + text::maskName(archiveName) + " から " + std::to_string(removed.size()) +
                " 件を削除しました。");
    if (keptAfterEnd > 0) report.line(keptAfterEndLine(keptAfterEnd));
    report.line("残り " + std::to_string(kept) + " 件  書庫のサイズ " +
                groupDigits(writer.bytesWritten()) + " バイト");
    for (const auto& m : removed) report.line(memberLine(m));
    return UNLHA_OK;
}

}  // namespace archiver
