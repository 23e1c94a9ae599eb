// header_level0.cpp - level 0: one checksummed block holding the whole path.
//
// H (byte 0) counts the bytes from offset 2; the data CRC follows the name
// unless the header is an early LHarc one without it; what remains is a
// tool-specific area, of which the LHa for UNIX 'U' and OS-9/68K 'K' forms
// are understood.
#include "lzh/format/header_levels.h"

namespace lzh {
namespace {
constexpr size_t kFixedBytes = 22;     // up to and including the name length
constexpr size_t kUnixAreaBytes = 12;  // 'U', version, u32 mtime, u16 mode, uid, gid
constexpr size_t kOs9AreaBytes = 6;    // 'K', version, u32 mtime, then fields of its own
}  // namespace

Expected<ParsedHeader> readHeaderLevel0(SeekableSource& in, std::span<const uint8_t> head) {
    size_t total = size_t{head[0]} + 2;
    size_t nameLen = head[21];
    if (total < kFixedBytes + nameLen) return badHeader(Fault::ShorterThanName, 0);
    std::vector<uint8_t> h(head.begin(), head.end());
    if (auto s = readMore(in, h, total - h.size()); !s) return std::move(s).error();
    if (headerChecksum(std::span(h).subspan(2)) != h[1]) return badHeader(Fault::HeaderChecksum, 0);

    ParsedHeader p;
    readCommonFields(h, p.member);
    p.member.dosAttributes = h[19];
    p.dosTime = le32(h.data() + 15);
    p.name.assign(reinterpret_cast<const char*>(h.data() + kFixedBytes), nameLen);
    size_t at = kFixedBytes + nameLen;
    if (total >= at + 2) {
        p.member.crc = le16(h.data() + at);
        at += 2;
    } else {
        p.member.hasCrc = false;  // LHarc 1.x headers end at the name
    }
    if (total - at >= kUnixAreaBytes && h[at] == 'U') {
        const uint8_t* u = h.data() + at;
        p.member.osId = 'U';
        p.unixTime = le32(u + 2);
        p.member.unixMode = le16(u + 6);
        p.member.uid = le16(u + 8);
        p.member.gid = le16(u + 10);
    } else if (total - at >= kOs9AreaBytes && h[at] == 'K') {
        // OS-9/68K LhA keeps the true UTC time here; its DOS stamp may be off by the zone.
        p.member.osId = 'K';
        p.unixTime = le32(h.data() + at + 2);
    }
    p.member.headerSize = total;
    return p;
}

}  // namespace lzh
