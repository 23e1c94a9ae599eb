// header_level2_write.cpp - the level-2 member header, the default for writing.
//
// Order: 0x00 header CRC, 0x01 name (always, empty for directories), 0x02
// directory, 0x42 64-bit sizes (only when needed), 0x44/0x45, 0x50, 0x51, 0x70. The
// base time field holds UTC, so no 0x54. A header whose length is a multiple of
// 256 gets one padding byte: its first byte would otherwise read as the end mark.
#include <algorithm>

#include "lzh/common/crc16.h"
#include "lzh/format/header_write_common.h"

namespace lzh::detail {

Expected<std::vector<uint8_t>> writeLevel2Header(const Member& m, const StoredName& n,
                                                 const PartIndex* parts) {
    std::vector<ExtHeader> exts;
    exts.push_back({0x00, {0, 0}});
    exts.push_back({0x01, std::vector<uint8_t>(n.name.begin(), n.name.end())});
    if (!n.dirs.empty()) {
        std::string d = n.dirField();
        exts.push_back({0x02, std::vector<uint8_t>(d.begin(), d.end())});
    }
    if (m.packedSize >= kFourGiB || m.originalSize >= kFourGiB) {
        ByteBuilder sizes;
        sizes.u64(m.packedSize);
        sizes.u64(m.originalSize);
        exts.push_back({0x42, std::move(sizes.vec())});
    }
    appendMemberExts(m, n, parts, exts);

    ByteBuilder h;
    h.u16(0);  // total size, filled in below
    h.bytes(m.method.data(), 5);
    h.u32(m.packedSize & 0xFFFFFFFFu);  // low 32 bits; ext 0x42 holds the rest
    h.u32(m.originalSize & 0xFFFFFFFFu);
    const int64_t t = std::clamp<int64_t>(m.mtime.value_or(0), 0, 0xFFFFFFFFll);
    h.u32(static_cast<uint64_t>(t));
    h.u8(0x20);
    h.u8(0x02);
    h.u16(m.crc);
    h.u8(n.generic ? 0 : kWriterOsId);
    auto crcAt = writeExtChain(h, exts);
    if (!crcAt) return std::move(crcAt).error();
    if ((h.size() & 0xFF) == 0) h.u8(0);
    if (h.size() > 0xFFFF) {
        Error e = invalidRequest(Fault::NameTooLongForLevel, m.path);
        e.level = 2;
        return e;
    }
    h.patch16(0, static_cast<uint32_t>(h.size()));
    h.patch16(*crcAt, crc16(h.vec().data(), h.size()));
    return std::move(h.vec());
}

}  // namespace lzh::detail
