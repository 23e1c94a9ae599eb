// archive_content.cpp - an LZH archive by its content.
#include "app/core/archive_content.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "lzh/format/header_reader.h"
#include "lzh/format/method_table.h"
#include "lzh/os/file_source.h"
#include "lzh/read/archive_start.h"
#include "sfx/trailed_archive.h"

namespace app {
namespace {

// Two layers are tested before the method is read: the outer result is empty when reading fails,
// the inner one when no member follows.
bool headerAtStart(lzh::SeekableSource& file) {
    if (!file.seek(0)) return false;
    auto first = lzh::readMemberHeader(file);
    // An end mark alone (an empty archive) names no member: not enough to go on.
    return first && *first && lzh::methodFromId((**first).method).has_value();
}

bool executable(lzh::SeekableSource& file) {
    uint8_t head[4] = {};
    if (!file.seek(0)) return false;
    auto got = lzh::readFully(file, head, sizeof head);
    // Two bytes are enough for "MZ", while ELF needs all four, so a three-byte file can match only
    // as "MZ".
    if (!got || *got < 2) return false;
    return std::memcmp(head, "MZ", 2) == 0 || (*got == 4 && std::memcmp(head,
                                                                        "\x7f"
                                                                        "ELF",
                                                                        4) == 0);
}

}  // namespace

bool holdsLzhArchive(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a plain file passes; a directory or pipe is turned
    // away before the open, which on a pipe can block.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    auto file = lzh::FileSource::open(path);
    if (!file) return false;
    if (headerAtStart(*file)) return true;
    if (auto trailer = sfx::readTrailer(*file); trailer && *trailer) return true;
    // The first bytes are tested first, so the search runs on executables alone.
    return executable(*file) && lzh::findArchiveStart(*file).has_value();
}

}  // namespace app
