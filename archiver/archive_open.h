// archive_open.h - opens an archive for reading, plain or inside a
// self-extracting executable made by this library (found by its trailer).
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "archiver/options.h"
#include "archiver/progress_tracker.h"
#include "lzh/read/archive_reader.h"
#include "sfx/sfx_trailer.h"

namespace archiver {

struct OpenedArchive {
    lzh::ArchiveReader reader;
    std::optional<sfx::SfxTrailer> trailer;  // set for our self-extracting executables
    bool afterProgram = false;  // the archive follows a program (another tool's self-extractor)
    bool selfExtracting() const { return trailer.has_value() || afterProgram; }
};

// Throws CommandFailure: NOT_FOUND when missing, BAD_ARCHIVE when not LZH.
// `options` say how the names read.
OpenedArchive openArchive(const std::filesystem::path& path, const lzh::ReadOptions& options = {});

// How a command opens an archive: names read as `o` says.
lzh::ReadOptions readOptions(const Options& o);

// Every member header, checked; throws BAD_ARCHIVE naming the archive, and
// cancelled when the callback asks to stop at a member. Leaves the reader
// rewound and the archive as the current file; the members are the reader's.
const std::vector<lzh::Member>& readAllMembers(lzh::ArchiveReader& reader,
                                               const std::string& archiveName,
                                               ProgressTracker& progress);

// "name" -> "name.LZH" when its last component has no dot; otherwise unchanged.
std::string withArchiveExtension(const std::string& name);
// The self-extracting executable `s` makes of an archive: its file name with
// the last extension replaced by ".run". `a` keeps that file out of the archive.
std::string runFileName(const std::filesystem::path& archive);

}  // namespace archiver
