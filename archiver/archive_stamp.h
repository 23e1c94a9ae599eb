// archive_stamp.h - --timestamp-archive: the archive dated by what it holds.
#pragma once

#include <filesystem>

#include "archiver/progress_tracker.h"

namespace archiver {

// Sets the archive's modification time to that of its newest file member
// (folders and links do not count, as their times say little of the contents).
// An archive with no file member keeps its time. Throws CommandFailure.
void stampArchive(const std::filesystem::path& archive, ProgressTracker& progress);

}  // namespace archiver
