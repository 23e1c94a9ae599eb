// header_common.cpp - small pieces every header level shares.
#include "lzh/format/header_levels.h"

namespace lzh {

// Growing buf may move its storage, so spans and pointers taken into it earlier are no longer
// valid. On failure it keeps the enlarged size.
Status readMore(SeekableSource& in, std::vector<uint8_t>& buf, size_t n) {
    size_t old = buf.size();
    buf.resize(old + n);
    auto got = readFully(in, buf.data() + old, n);
    if (!got) return got.status();
    if (*got != n) return truncated(Fault::HeaderCut);
    return {};
}

uint8_t headerChecksum(std::span<const uint8_t> bytes) {
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    return static_cast<uint8_t>(sum);
}

// Needs at least 21 bytes. At level 1 the packed size read here still includes the extended
// headers, which the caller subtracts later.
void readCommonFields(std::span<const uint8_t> head, Member& m) {
    m.method.assign(reinterpret_cast<const char*>(head.data() + 2), 5);
    m.packedSize = le32(head.data() + 7);
    m.originalSize = le32(head.data() + 11);
    m.level = head[20];
}

// Absent fields leave the base values alone. Level 1 works out packedSize again afterwards,
// because its 0x42 may count the extended headers.
void applyExtSizes(ParsedHeader& h) {
    if (h.ext.packedSize64) h.member.packedSize = *h.ext.packedSize64;
    if (h.ext.originalSize64) h.member.originalSize = *h.ext.originalSize64;
    if (h.ext.dosAttributes) h.member.dosAttributes = *h.ext.dosAttributes;
    if (h.ext.unixMode) h.member.unixMode = *h.ext.unixMode;
    if (h.ext.uid) h.member.uid = *h.ext.uid;
    if (h.ext.gid) h.member.gid = *h.ext.gid;
}

void readLevel2Fields(std::span<const uint8_t> h, ParsedHeader& p) {
    readCommonFields(h, p.member);
    p.unixTime = le32(h.data() + 15);
    p.member.crc = le16(h.data() + 21);
    p.member.osId = h[23];
}

// `h` must be the whole header, padding included, because the CRC and headerSize both cover all of
// it.
Status finishExtHeader(std::span<const uint8_t> h, ParsedHeader& p) {
    if (auto s = verifyHeaderCrc(h, p.ext); !s) return s;
    applyExtSizes(p);
    if (p.ext.name) p.name = *p.ext.name;
    if (p.ext.dir) p.dir = *p.ext.dir;
    p.member.headerSize = h.size();
    return {};
}

}  // namespace lzh
