// self_archive.cpp - reading the trailer and opening the archive before it.
#include "sfx/self_archive.h"

#include <unistd.h>

#include <climits>

#include "sfx/trailed_archive.h"

namespace sfx {

std::optional<SelfArchive> findSelfArchive(std::string& why) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        why = "自分自身の場所がわかりません (/proc/self/exe)";
        return std::nullopt;
    }
    SelfArchive self;
    self.exePath.assign(buf, static_cast<size_t>(n));
    auto file = lzh::FileSource::open("/proc/self/exe");
    if (!file) {
        why = "自分自身を読めません";
        return std::nullopt;
    }
    auto trailer = readTrailer(*file);
    if (!trailer) {
        why = "自分自身を読めません";
        return std::nullopt;
    }
    if (!*trailer) {
        why = "この実行ファイルには書庫が付いていません";
        return std::nullopt;
    }
    self.trailer = **trailer;
    return self;
}

lzh::Expected<lzh::ArchiveReader> openSelfArchive(const SelfArchive& self) {
    auto file = lzh::FileSource::open("/proc/self/exe");
    if (!file) return file.error();
    return lzh::ArchiveReader::fromSource(
        archiveWithin(std::make_unique<lzh::FileSource>(std::move(file.value())), self.trailer));
}

}  // namespace sfx
