// archive_reader.h - walks the members of an archive file.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/format/member.h"

namespace lzh {

class ArchiveReader {
  public:
    // Opens an archive; a file that does not start with a header is scanned as a
    // self-extracting file. NotAnArchive when no header is found.
    static Expected<ArchiveReader> open(const std::filesystem::path& path);
    static Expected<ArchiveReader> fromSource(std::unique_ptr<SeekableSource> source);

    // The next member, or nullopt at the end of the archive.
    Expected<std::optional<Member>> next();

    // Decodes the data of `m` (the member last returned by next()) into `out`,
    // checking its size and CRC. Call at most once per member; next() skips the
    // data of members that were not decoded.
    Status decode(const Member& m, ByteSink& out, const ProgressFn& progress = {});

    // Back to the first member, to walk the archive again without reopening it.
    void rewind() { nextHeader_ = start_; }

    SeekableSource& source() { return *source_; }
    uint64_t archiveStart() const { return start_; }  // size of a self-extracting stub

  private:
    ArchiveReader(std::unique_ptr<SeekableSource> s, uint64_t start);
    std::unique_ptr<SeekableSource> source_;
    uint64_t start_ = 0;
    uint64_t nextHeader_ = 0;
};

// Decodes the data of file member `m` from `data`, which starts at it, into
// `out`, checking its size and CRC: ArchiveReader::decode for stored bytes the
// caller already holds.
Status decodeMemberData(const Member& m, ByteSource& data, ByteSink& out,
                        const ProgressFn& progress = {});

}  // namespace lzh
