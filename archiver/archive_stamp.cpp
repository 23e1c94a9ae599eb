// archive_stamp.cpp - the archive's time from its members, read back from the
// finished file: what counts is what it now holds, copied and new alike.
#include "archiver/archive_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "archiver/archive_open.h"
#include "archiver/command_failure.h"

namespace archiver {

void stampArchive(const std::filesystem::path& archive, ProgressTracker& progress) {
    OpenedArchive opened = openArchive(archive);
    const std::vector<lzh::Member> members =
        readAllMembers(opened.reader, archive.string(), progress);
    std::optional<int64_t> newest;
    for (const auto& m : members)
        if (m.type == lzh::EntryType::File && m.mtime && (!newest || *m.mtime > *newest))
            newest = m.mtime;
    if (!newest) return;
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(*newest), 0}};
    if (::utimensat(AT_FDCWD, archive.c_str(), times, 0) != 0)
        throw failureFromError(lzh::ioError(lzh::IoStep::SetTime, errno), archive.string());
}

}  // namespace archiver
