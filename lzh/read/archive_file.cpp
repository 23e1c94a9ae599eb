// archive_file.cpp - an archive opened by its path: the system's file under the
// reader, kept apart so that the reader itself builds for any system.
#include "lzh/os/file_source.h"
#include "lzh/read/archive_reader.h"

namespace lzh {

Expected<ArchiveReader> ArchiveReader::open(const std::filesystem::path& path,
                                            const ReadOptions& options) {
    auto f = FileSource::open(path);
    if (!f) return std::move(f).error();
    return fromSource(std::make_unique<FileSource>(std::move(*f)), options);
}

}  // namespace lzh
