// header_level1.cpp - level 1: a level-0-shaped base header plus extended
// headers that are counted in the "skip size", so level-0 readers can step over them.
#include "lzh/format/header_levels.h"

namespace lzh {
namespace {
constexpr size_t kMinBase = 27;  // fixed fields with an empty name
}  // namespace

Expected<ParsedHeader> readHeaderLevel1(SeekableSource& in, std::span<const uint8_t> head) {
    size_t base = size_t{head[0]} + 2;
    size_t nameLen = head[21];
    if (base < kMinBase + nameLen) return badHeader(Fault::ShorterThanName, 1);
    std::vector<uint8_t> h(head.begin(), head.end());
    if (auto s = readMore(in, h, base - h.size()); !s) return std::move(s).error();
    if (headerChecksum(std::span(h).subspan(2)) != h[1]) return badHeader(Fault::HeaderChecksum, 1);

    ParsedHeader p;
    readCommonFields(h, p.member);
    uint64_t skip = p.member.packedSize;
    p.dosTime = le32(h.data() + 15);
    p.name.assign(reinterpret_cast<const char*>(h.data() + 22), nameLen);
    p.member.crc = le16(h.data() + 22 + nameLen);
    p.member.osId = h[24 + nameLen];

    // The extended headers come from the stream one by one; together they must
    // fit in the skip size.
    uint64_t extBytes = 0;
    size_t sizeAt = base - 2;
    for (;;) {
        uint32_t next = le16(h.data() + sizeAt);
        if (next == 0) break;
        if (next < 3) return badHeader(Fault::ExtShorterThanItsFields, 1);
        extBytes += next;
        if (extBytes > skip) return badHeader(Fault::ExtOverPackedSize, 1);
        if (auto s = readMore(in, h, next); !s) return std::move(s).error();
        sizeAt = h.size() - 2;
    }
    size_t chainEnd = 0;
    if (auto s = walkExtHeaders(h, base - 2, 2, p.ext, &chainEnd); !s) return std::move(s).error();
    if (auto s = verifyHeaderCrc(h, p.ext); !s) return std::move(s).error();
    p.member.packedSize = skip - extBytes;
    applyExtSizes(p);
    // At level 1 the 0x42 packed size counts the extended headers too, like the
    // skip size (LHa for UNIX, libarchive); lhasa takes it as the data size
    // alone. The base skip size holds the low 32 bits of one of the two.
    if (p.ext.packedSize64) {
        const uint64_t v = *p.ext.packedSize64;
        if (v >= extBytes && (v & 0xFFFFFFFFu) == skip) {
            p.member.packedSize = v - extBytes;
        } else if (((v + extBytes) & 0xFFFFFFFFu) == skip) {
            p.member.packedSize = v;
        } else {
            return badHeader(Fault::Ext42PackedSizeDiffers);
        }
    }
    if (p.ext.name) p.name = *p.ext.name;
    if (p.ext.dir) p.dir = *p.ext.dir;
    p.member.headerSize = h.size();
    return p;
}

}  // namespace lzh
