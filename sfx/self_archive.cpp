// self_archive.cpp - reading the trailer and opening the archive before it.
#include "sfx/self_archive.h"

#include <unistd.h>

#include <climits>

#include "archiver/range_source.h"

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
    uint8_t tail[archiver::kSfxTrailerSize];
    const uint64_t size = file->size();
    std::optional<archiver::SfxTrailer> t;
    if (size >= sizeof tail && file->seek(size - sizeof tail)) {
        auto got = lzh::readFully(*file, tail, sizeof tail);
        if (got && *got == sizeof tail) t = archiver::decodeSfxTrailer(tail, size);
    }
    if (!t) {
        why = "この実行ファイルには書庫が付いていません";
        return std::nullopt;
    }
    self.trailer = *t;
    return self;
}

lzh::Expected<lzh::ArchiveReader> openSelfArchive(const SelfArchive& self) {
    auto file = lzh::FileSource::open("/proc/self/exe");
    if (!file) return file.error();
    auto inner = std::make_unique<lzh::FileSource>(std::move(file.value()));
    return lzh::ArchiveReader::fromSource(std::make_unique<archiver::RangeSource>(
        std::move(inner), self.trailer.archiveOffset, self.trailer.archiveSize));
}

}  // namespace sfx
