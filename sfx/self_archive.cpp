// self_archive.cpp - reading the trailer and opening the archive before it.
#include "sfx/self_archive.h"

#include <unistd.h>

#include <climits>
#include <cstring>

#include "lzh/os/file_source.h"
#include "sfx/trailed_archive.h"

namespace sfx {

std::optional<SelfArchive> findSelfArchive(const char* argv0, std::string& why) {
    SelfArchive self;
    char buf[PATH_MAX];
    // readlink writes no closing NUL, so the returned length ends the name.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        self.exePath.assign(buf, static_cast<size_t>(n));
        self.openPath = "/proc/self/exe";  // the very file running, even if renamed since
    } else if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr) {
        // A bare command name is refused: the shell may have found it through PATH, and opening it
        // here would look in the current folder instead.
        self.exePath = self.openPath = argv0;
    } else {
        why = "自分自身の場所がわかりません (/proc/self/exe)";
        return std::nullopt;
    }
    auto file = lzh::FileSource::open(self.openPath);
    if (!file) {
        why = "自分自身を読めません";
        return std::nullopt;
    }
    auto trailer = readTrailer(*file);
    if (!trailer) {
        why = "自分自身を読めません";
        return std::nullopt;
    }
    // Two levels of result: the outer one fails when reading fails, the inner one is empty when
    // the file was read but carries no trailer.
    if (!*trailer) {
        why = "この実行ファイルには書庫が付いていません";
        return std::nullopt;
    }
    self.trailer = **trailer;
    return self;
}

// Opens the file anew on each call, so every reader starts with its own position; the source
// passes into the reader, which leaves self reusable for another pass.
lzh::Expected<lzh::ArchiveReader> openSelfArchive(const SelfArchive& self) {
    auto file = lzh::FileSource::open(self.openPath);
    if (!file) return file.error();
    return lzh::ArchiveReader::fromSource(
        archiveWithin(std::make_unique<lzh::FileSource>(std::move(file.value())), self.trailer));
}

}  // namespace sfx
