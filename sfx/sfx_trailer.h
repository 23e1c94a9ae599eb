// sfx_trailer.h - the 32 bytes at the very end of a self-extracting executable.
//
// The archive lies inside the stub (sfx/run_layout.h); the trailer tells the
// stub (and this library) where and which kind of executable it is, so nothing
// has to scan for header-like bytes. LHA readers stop at the archive's end mark
// and never reach it.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

namespace sfx {

inline constexpr char kSfxMagic[8] = {'T', 'L', 'V', 'K', 'S', 'F', 'X', '1'};
inline constexpr size_t kSfxTrailerSize = 32;

// -gw2: extract at once beside the executable; -gw3: ask where (on a terminal).
// The values are the switch's digits and the trailer's kind byte.
enum class SfxKind : uint8_t { Immediate = 2, AskWhere = 3 };

struct SfxTrailer {
    uint64_t archiveOffset = 0;
    uint64_t archiveSize = 0;
    SfxKind kind = SfxKind::AskWhere;
};

inline void putLe64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint64_t getLe64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// magic[8] | archive offset (LE64) | archive size (LE64) | kind | 7 zero bytes
inline void encodeSfxTrailer(const SfxTrailer& t, uint8_t out[kSfxTrailerSize]) {
    std::memset(out, 0, kSfxTrailerSize);
    std::memcpy(out, kSfxMagic, sizeof kSfxMagic);
    putLe64(out + 8, t.archiveOffset);
    putLe64(out + 16, t.archiveSize);
    out[24] = static_cast<uint8_t>(t.kind);
}

// The trailer of a file of `fileSize` bytes whose last 32 bytes are `in`, or
// nullopt when they are not one (or point outside the file before it). Older
// .run files, whose archive ran up to the trailer, read the same way.
inline std::optional<SfxTrailer> decodeSfxTrailer(const uint8_t in[kSfxTrailerSize],
                                                  uint64_t fileSize) {
    if (std::memcmp(in, kSfxMagic, sizeof kSfxMagic) != 0) return std::nullopt;
    SfxTrailer t;
    t.archiveOffset = getLe64(in + 8);
    t.archiveSize = getLe64(in + 16);
    if (in[24] != static_cast<uint8_t>(SfxKind::Immediate) &&
        in[24] != static_cast<uint8_t>(SfxKind::AskWhere))
        return std::nullopt;
    t.kind = static_cast<SfxKind>(in[24]);
    if (fileSize < kSfxTrailerSize || t.archiveOffset > fileSize - kSfxTrailerSize ||
        t.archiveSize > fileSize - kSfxTrailerSize - t.archiveOffset)
        return std::nullopt;
    return t;
}

}  // namespace sfx
