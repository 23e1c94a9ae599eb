// archive_open.h - opens an archive for reading, plain or inside a
// self-extracting executable made by this library (found by its trailer).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "archiver/command_failure.h"
#include "archiver/options.h"
#include "archiver/progress_tracker.h"
#include "lzh/read/archive_reader.h"
#include "lzh/write/archive_writer.h"
#include "sfx/sfx_target.h"
#include "sfx/sfx_trailer.h"

namespace archiver {

struct OpenedArchive {
    lzh::ArchiveReader reader;
    std::optional<sfx::SfxTrailer> trailer;  // set for our self-extracting executables
    bool afterProgram = false;  // the archive follows a program (another tool's self-extractor)
    bool selfExtracting() const { return trailer.has_value() || afterProgram; }
};

// Throws CommandFailure: NOT_FOUND when missing, BAD_ARCHIVE when not LZH.
// `options` say how names read and whether to read on past damage (the
// commands that only read: l, v, t, e, x).
OpenedArchive openArchive(const std::filesystem::path& path, const lzh::ReadOptions& options = {});
// The archive a reading command names: its first path, or standard input (--pipe).
OpenedArchive openArchive(const Options& o, const lzh::ReadOptions& options);

// How a command opens an archive: names read as `o` says, and the walk
// stopping at damage; the commands that only read read on past it.
lzh::ReadOptions readOptions(const Options& o);
lzh::ReadOptions salvagingRead(const Options& o);

// Every member header, checked; throws BAD_ARCHIVE naming the archive, and
// cancelled when the callback asks to stop at a member. Leaves the reader
// rewound and the archive as the current file; the members are the reader's.
const std::vector<lzh::Member>& readAllMembers(lzh::ArchiveReader& reader,
                                               const std::string& archiveName,
                                               ProgressTracker& progress);

// What a salvaging reader found besides its members: the stretches it passed
// over, and why it stopped early.
struct ArchiveDamage {
    const std::vector<lzh::Damage>& damage;
    const std::optional<lzh::Error>& stop;
    bool damaged() const { return !damage.empty() || stop.has_value(); }
};
// Each member a salvaging reader can read (the last one perhaps cut short),
// given to `each` as it is read and then dropped, so the walk holds one
// member whatever their number; throws as readAllMembers when not one member
// can be read, and cancelled when the callback asks to stop at a member.
// Leaves the reader rewound and the archive as the current file.
ArchiveDamage readEachMember(lzh::ArchiveReader& reader, const std::string& archiveName,
                             ProgressTracker& progress,
                             const std::function<void(const lzh::Member&)>& each);
// What readAllMembers throws for the error that ended the read.
CommandFailure unreadableArchive(const lzh::Error& e, const std::string& archiveName);

// After readAllMembers() and the new archive's end mark: copies into `writer`
// what followed the old archive's end and was no member (another archive after
// the end mark, data of the user's), so that a rewrite drops nothing; returns
// how many bytes. Throws as readAllMembers does.
uint64_t keepWhatFollowsTheEnd(lzh::ArchiveReader& old, lzh::ArchiveWriter& writer,
                               const std::string& archiveName);
// The report's line for those bytes.
std::string keptAfterEndLine(uint64_t bytes);

// "name" -> "name.LZH" when its last component has no dot; otherwise unchanged.
std::string withArchiveExtension(const std::string& name);
// The self-extracting executable `s` makes of an archive: its file name with
// the last extension replaced by ".run" (Linux) or ".exe" (Windows). `a`
// keeps both out of the archive.
std::string sfxFileName(const std::filesystem::path& archive, sfx::SfxTarget target);

}  // namespace archiver
