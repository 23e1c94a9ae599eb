// windows_extractor.h - extracts a whole archive on Windows with the engine's
// safety rules and the names Windows can hold.
//
// As extract/extractor.h promises: nothing outside `dest` (names made
// relative, ".." refused), nothing overwritten, nothing half-written, a member
// that fails its CRC does not remain, the others still come out. Besides:
// names Windows cannot hold are changed (extract/windows_names.h) and the
// entry's writtenAs says how; links are neither made nor followed; the
// read-only attribute and the times come back. One thread: the stub's.
#pragma once

#include <functional>
#include <string>

#include "lzh/extract/extract_report.h"
#include "lzh/format/member.h"
#include "lzh/read/archive_reader.h"

namespace lzh {

struct WindowsExtractOptions {
    // Called with each member as it starts; false stops the walk there (Cancelled).
    std::function<bool(const Member&)> onMember;
    bool restoreTimes = true;
};

// Extracts every member of `reader` below the existing folder `dest`.
ExtractReport extractArchiveOnWindows(ArchiveReader& reader, const std::wstring& dest,
                                      const WindowsExtractOptions& options = {});

}  // namespace lzh
