// command_sfx.cpp - `s`: the stub with the archive inside (sfx/run_layout.h,
// sfx/pe_layout.h) and a trailer, as an executable beside it (or in the named
// folder), named after the archive with ".run", or ".exe" for Windows.
//
// The archive's headers are all read first, so only a sound archive becomes an
// executable; the executable appears only when complete, readable by whom the
// archive is and in the archive's group: a .run runnable by them too
// (executableMode), an .exe, which Linux does not run, not.
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "archiver/archive_open.h"
#include "archiver/atomic_file.h"
#include "archiver/command_failure.h"
#include "archiver/commands.h"
#include "archiver/file_mode.h"
#include "archiver/folder_of.h"
#include "archiver/sfx_stub.h"
#include "archiver/writer_lock.h"
#include "lzh/os/fd_sink.h"
#include "lzh/os/process_umask.h"
#include "sfx/pe_layout.h"
#include "sfx/run_layout.h"
#include "sfx/sfx_trailer.h"

namespace archiver {
namespace fs = std::filesystem;
namespace {

// Builds an executable by writing its pieces in file order: the layout's head, the archive's
// bytes, zero padding, the layout's rest and a trailer. The checks on the archive, the folder and
// the target name come before the output file is opened. From then on a failed write, a short read
// or a cancel leaves by exception, and commit is reached only after everything has been written
// and flushed. The lock taken at the start is held until the function returns.
constexpr size_t kCopyChunk = 1 << 20;

}  // namespace

int runSelfExtract(const Options& o, ProgressTracker& progress, Report& report) {
    const std::string archiveName = withArchiveExtension(o.paths[0]);
    const fs::path archive(archiveName);
    const fs::path folder = o.paths.size() >= 2 ? fs::path(o.paths[1]) : folderOf(archive);
    // Taken first: an `a` on this folder's archive finishes before it is read.
    WriterLock lock(folder, progress);
    OpenedArchive opened = openArchive(archive, readOptions(o));
    if (opened.selfExtracting())
        throw CommandFailure(UNLHA_ERR_BAD_ARCHIVE, "既に自己解凍ファイルです", archiveName);
    size_t memberCount = 0;
    const ArchiveDamage damage = readEachMember(opened.reader, archiveName, progress,
                                                [&](const lzh::Member&) { ++memberCount; });
    if (damage.stop) throw unreadableArchive(*damage.stop, archiveName);  // never built on

    struct stat ast {};
    if (::stat(archive.c_str(), &ast) != 0)
        throw failureFromError(lzh::ioError(lzh::IoStep::Stat, errno), archiveName);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw CommandFailure(UNLHA_ERR_NOT_FOUND, "自己解凍ファイルを置くフォルダーがありません",
                             folder.string());
    const fs::path target = folder / sfxFileName(archive, o.sfxTarget);
    std::error_code ec;
    if (fs::equivalent(target, archive, ec))
        throw CommandFailure(UNLHA_ERR_COMMAND, "書庫と同じ名前の自己解凍ファイルは作れません",
                             archiveName);

    const bool windows = o.sfxTarget == sfx::SfxTarget::Windows;
    const std::span<const uint8_t> stub = sfxStubBytes(o.sfxTarget);
    lzh::SeekableSource& src = opened.reader.source();
    const uint64_t archiveSize = src.size();
    const sfx::RunLayout layout =
        windows ? sfx::layOutExe(stub, archiveSize) : sfx::layOutRun(stub, archiveSize);
    progress.setTotal(stub.size() + archiveSize);
    progress.setCurrent(target.filename().string());
    progress.pump(true);

    const mode_t umask = static_cast<mode_t>(lzh::currentUmask());
    AtomicFile out(target,
                   windows ? ast.st_mode & 0666 & ~umask : executableMode(ast.st_mode, umask),
                   ast.st_gid);
    lzh::FdSink sink(out.fd());
    sink.startDiskWritesEvery(AtomicFile::kDiskWritesEvery);
    auto write = [&](const uint8_t* data, size_t n) {
        if (auto s = sink.write(data, n); !s) throw failureFromError(s.error(), target.string());
    };
    write(layout.head.data(), layout.head.size());
    progress.add(layout.head.size());
    if (auto s = src.seek(0); !s) throw failureFromError(s.error(), archiveName);
    std::vector<uint8_t> buf(kCopyChunk);
    for (uint64_t left = archiveSize; left > 0;) {
        auto got = lzh::readFully(src, buf.data(),
                                  static_cast<size_t>(std::min<uint64_t>(left, buf.size())));
        if (!got) throw failureFromError(got.error(), archiveName);
        if (*got == 0)
            throw CommandFailure(UNLHA_ERR_BAD_ARCHIVE, "書庫が読んでいる間に短くなりました",
                                 archiveName);
        write(buf.data(), *got);
        left -= *got;
        progress.add(*got);
        if (!progress.pump()) throw cancelledFailure(target.string());
    }
    const std::vector<uint8_t> zeros(layout.archiveSpan - archiveSize);
    write(zeros.data(), zeros.size());
    write(layout.rest.data(), layout.rest.size());
    progress.add(layout.rest.size());
    uint8_t trailer[sfx::kSfxTrailerSize];
    sfx::encodeSfxTrailer({layout.archiveOffset, archiveSize, o.sfxKind}, trailer);
    write(trailer, sizeof trailer);
    if (auto s = sink.flush(); !s) throw failureFromError(s.error(), target.string());
    if (!progress.pump(true)) throw cancelledFailure(target.string());
    out.commit();

    report.line("自己解凍ファイル " + text::maskName(target.string()) + " を作成しました。");
    report.line(
        std::to_string(memberCount) + " 件、" +
        groupDigits(layout.head.size() + layout.archiveSpan + layout.rest.size() + sizeof trailer) +
        " バイト (" + (windows ? "Windows 用、" : "") +
        (o.sfxKind == sfx::SfxKind::Immediate ? "実行するとその場に展開します"
                                              : "実行すると展開先を尋ねます") +
        ")");
    return UNLHA_OK;
}

}  // namespace archiver
