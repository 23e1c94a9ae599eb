// archive_open.cpp - finding the archive in a file and walking its headers.
#include "archiver/archive_open.h"

#include <sys/stat.h>

#include <cerrno>

#include "archiver/command_failure.h"
#include "archiver/report.h"
#include "archiver/standard_stream.h"
#include "lzh/os/file_source.h"
#include "lzh/read/archive_start.h"
#include "sfx/trailed_archive.h"

namespace archiver {

// Turns a path or standard input into a reader over the archive's members, and walks their
// headers. Both openArchive overloads end in openFile, which reads the trailer, narrows the file
// to the archive within it and starts the reader. That reader then goes to readAllMembers, which
// gives up at damage, or to readEachMember, which hands over members one at a time and returns the
// damage. Both rewind it when they succeed, so it can be read again. Failures leave as
// CommandFailure carrying the archive's name or path.
std::string withArchiveExtension(const std::string& name) {
    size_t slash = name.find_last_of('/');
    // The search for a dot starts after the last slash, so a dot in a folder's name does not
    // count: "dir.d/name" has its slash at 5, is searched from 6 and becomes "dir.d/name.LZH".
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    return name.find('.', start) == std::string::npos ? name + ".LZH" : name;
}

std::string sfxFileName(const std::filesystem::path& archive, sfx::SfxTarget target) {
    std::string name = archive.filename().string();
    size_t dot = name.find_last_of('.');
    // Only the last extension goes: "a.b.lzh" has its last dot at 3 and gives "a.b.run". The
    // folder is already dropped, so a caller has to join it again.
    return (dot == std::string::npos ? name : name.substr(0, dot)) +
           (target == sfx::SfxTarget::Windows ? ".exe" : ".run");
}

lzh::ReadOptions salvagingRead(const Options& o) {
    // Built on readOptions, so the two kinds of reading differ in salvage alone.
    lzh::ReadOptions r = readOptions(o);
    r.salvage = true;
    return r;
}

lzh::ReadOptions readOptions(const Options& o) {
    lzh::ReadOptions r;
    r.names = o.nameEncoding;
    return r;
}

namespace {

OpenedArchive openFile(lzh::FileSource file, const std::filesystem::path& path,
                       const lzh::ReadOptions& options);

}  // namespace

OpenedArchive openArchive(const std::filesystem::path& path, const lzh::ReadOptions& options) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the archive is just as
        // missing.
        if (errno == ENOENT || errno == ENOTDIR)
            throw CommandFailure(UNLHA_ERR_NOT_FOUND, "書庫が見つかりません", path.string());
        throw failureFromError(lzh::ioError(lzh::IoStep::Stat, errno), path.string());
    }
    // stat follows links, so a link to a regular file passes. Checked before opening, because
    // opening a FIFO can block until a writer comes.
    if (!S_ISREG(st.st_mode))
        throw CommandFailure(UNLHA_ERR_BAD_ARCHIVE,
                             "書庫ではありません (普通のファイルではありません)", path.string());
    auto file = lzh::FileSource::open(path);
    if (!file) throw failureFromError(file.error(), path.string());
    return openFile(std::move(file.value()), path, options);
}

OpenedArchive openArchive(const Options& o, const lzh::ReadOptions& options) {
    // Here paths[0] is not opened; it serves as the name in messages and in the program check.
    if (o.pipe) return openFile(standardInputAsFile(), o.paths[0], options);
    return openArchive(o.paths[0], options);
}

namespace {

OpenedArchive openFile(lzh::FileSource file, const std::filesystem::path& path,
                       const lzh::ReadOptions& options) {
    // Taken now because `file` is moved from below, and the error message still needs the size.
    const uint64_t fileSize = file.size();
    // Two layers: `!trailer` is a failed read, while `!*trailer` is a file without a trailer.
    auto trailer = sfx::readTrailer(file);
    if (!trailer) throw failureFromError(trailer.error(), path.string());
    auto source = sfx::archiveWithin(std::make_unique<lzh::FileSource>(std::move(file)), *trailer);
    auto reader = lzh::ArchiveReader::fromSource(std::move(source), options);
    if (!reader) {
        // The message says it all; only an empty file is worth a word more.
        if (reader.error().kind == lzh::ErrorKind::NotAnArchive)
            throw CommandFailure(UNLHA_ERR_BAD_ARCHIVE,
                                 fileSize == 0 ? "LZH 書庫ではありません (空のファイルです)"
                                               : "LZH 書庫ではありません",
                                 path.string());
        throw failureFromError(reader.error(), path.string());
    }
    // Bytes before an archive make a self-extractor only when they are a program.
    const bool afterProgram =
        !*trailer &&
        lzh::prefixIsProgram(reader->source(), reader->archiveStart(), path.filename().string());
    return OpenedArchive{std::move(reader.value()), *trailer, afterProgram};
}

}  // namespace

uint64_t keepWhatFollowsTheEnd(lzh::ArchiveReader& old, lzh::ArchiveWriter& writer,
                               const std::string& archiveName) {
    lzh::SeekableSource& src = old.source();
    const uint64_t end = old.archiveEnd();
    // Also keeps the unsigned subtraction below from wrapping. With a size of 1000 and an end at
    // 900, 100 bytes are kept.
    if (end >= src.size()) return 0;
    const uint64_t bytes = src.size() - end;
    if (auto s = writer.keepAfterEnd(src, end, bytes); !s)
        throw failureFromError(s.error(), archiveName);
    return bytes;
}

std::string keptAfterEndLine(uint64_t bytes) {
    return "  書庫の終わりの後ろにあった " + groupDigits(bytes) +
           " バイト (どの項目でもないもの) はそのまま残しました";
}

CommandFailure unreadableArchive(const lzh::Error& e, const std::string& archiveName) {
    CommandFailure f = failureFromError(e, archiveName);
    // Rebuilt only to put the member's name before the detail; the code and message stay those of
    // failureFromError.
    return CommandFailure(
        f.code(), f.message(), archiveName,
        e.member.empty() ? f.detail() : "項目 " + e.member + " で: " + f.detail());
}

namespace {

// Offers every member to the progress callback, which may stop the command.
void walk(lzh::ArchiveReader& reader, const std::string& archiveName, ProgressTracker& progress) {
    for (const lzh::Member& m : reader.members())
        if (!progress.atMember(m.path)) throw cancelledFailure(archiveName);
    reader.rewind();
    progress.setCurrent(archiveName);  // not the last header read
}

}  // namespace

const std::vector<lzh::Member>& readAllMembers(lzh::ArchiveReader& reader,
                                               const std::string& archiveName,
                                               ProgressTracker& progress) {
    walk(reader, archiveName, progress);
    // Asked only after the walk, so a cancel during it wins over damage.
    if (reader.stop()) throw unreadableArchive(*reader.stop(), archiveName);
    return reader.members();
}

ArchiveDamage readEachMember(lzh::ArchiveReader& reader, const std::string& archiveName,
                             ProgressTracker& progress,
                             const std::function<void(const lzh::Member&)>& each) {
    size_t read = 0;
    for (;;) {
        auto m = reader.next();
        if (!m || !*m) break;  // the end, or the damage that ended the walk: stop()
        // Asked before `each`, so a member at which the user stops is never handed over.
        if (!progress.atMember((**m).path)) throw cancelledFailure(archiveName);
        ++read;
        each(**m);
    }
    // Not one member: no archive to speak of, and nothing to create.
    if (read == 0 && reader.stop()) throw unreadableArchive(*reader.stop(), archiveName);
    reader.rewind();
    progress.setCurrent(archiveName);  // not the last header read
    // The result holds references, so the reader must outlive it. Damage after at least one member
    // is returned here, not thrown.
    return {reader.damage(), reader.stop()};
}

}  // namespace archiver
