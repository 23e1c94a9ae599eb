// extractor.h - extracts or tests a whole archive with the safety rules.
//
// Promises: nothing is created outside `dest` (absolute names and a leading
// ".." are taken relative to it; ".." after a name, and links that lead out
// are refused and named); an
// existing file is never overwritten unless asked (it is kept and reported),
// nor ever one another member wrote; a member that fails its CRC or is cut
// short does not remain on disk; the other members still extract after one fails. Members of
// the classic Mac tool that carry a MacBinary header come out as their data fork.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/extract/extract_report.h"
#include "lzh/format/member.h"
#include "lzh/read/archive_reader.h"

namespace lzh {

struct ExtractOptions {
    ProgressFn progress;  // bytes of member data decoded
    // Called before each member; false skips it. Empty: every member.
    std::function<bool(const Member&)> select;
    // Called with each chosen member as it starts, for a "current file" display;
    // false stops the walk there (Cancelled), even between members that hold no data.
    // Small files are written on worker threads and named in archive order
    // meanwhile: an earlier one may not have its name yet at this call, but
    // every one before a stop has it when extractArchive() returns. Every
    // callback here is called on the calling thread.
    std::function<bool(const Member&)> onMember;
    // Given, each entry's result goes here instead of into the report, in
    // archive order, as soon as it and every one before it are final: memory
    // then stays the same however many members there are. What waits is held:
    // a small file until a worker has named it, a link until every file is
    // written, and the results that follow them.
    std::function<void(EntryResult&&)> onResult;
    bool restoreTimes = true;
    // Unix mode bits as tar restores them: the stored ones exactly for root,
    // less the umask for anyone else; never setuid, setgid or sticky.
    bool restorePermissions = true;
    // Replace an existing file (or link) of a member's name once the member is
    // complete; a folder of that name is still kept. Off: nothing is replaced.
    bool overwrite = false;
    // Given, each file is written through the sink it makes in front of the
    // file's own (a TextSink, text_sink.h, for text mode), finished after the
    // data; the CRC is checked before it. Such files are not handed to the
    // workers. A hook, so that the self-extracting stub links no filter.
    std::function<std::unique_ptr<FinishingSink>(ByteSink& file)> filter;
};

// Extracts every member of `reader` below `dest`, which must exist.
ExtractReport extractArchive(ArchiveReader& reader, const std::filesystem::path& dest,
                             const ExtractOptions& options = {});

// Decodes every member and checks it, writing nothing.
ExtractReport testArchive(ArchiveReader& reader, const ExtractOptions& options = {});

}  // namespace lzh
