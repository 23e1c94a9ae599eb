// trailed_archive.cpp - reading the trailer and narrowing the file to the archive.
#include "sfx/trailed_archive.h"

#include "sfx/range_source.h"

namespace sfx {

lzh::Expected<std::optional<SfxTrailer>> readTrailer(lzh::SeekableSource& file) {
    std::optional<SfxTrailer> trailer;
    const uint64_t size = file.size();
    if (size >= kSfxTrailerSize && file.seek(size - kSfxTrailerSize)) {
        uint8_t tail[kSfxTrailerSize];
        auto got = lzh::readFully(file, tail, sizeof tail);
        // A tail that cannot be read is no trailer; the reader then says what is wrong.
        if (got && *got == sizeof tail) trailer = decodeSfxTrailer(tail, size);
    }
    if (auto s = file.seek(0); !s) return s.error();
    return trailer;
}

std::unique_ptr<lzh::SeekableSource> archiveWithin(std::unique_ptr<lzh::SeekableSource> file,
                                                   const std::optional<SfxTrailer>& trailer) {
    if (!trailer) return file;
    return std::make_unique<RangeSource>(std::move(file), trailer->archiveOffset,
                                         trailer->archiveSize);
}

}  // namespace sfx
