// header_level1_write.cpp - the level-1 member header (on request).
//
// The base header holds the base name (up to 230 bytes without a 0x5C byte,
// else ext 0x01) and a local MS-DOS time; ext 0x54 repeats the time exactly in
// UTC. Its "packed size" is the skip size: data plus every extended header. Sizes of 4 GiB and more
// cannot be written here (readers treat 0x42 inconsistently at this level).
#include "lzh/common/crc16.h"
#include "lzh/format/header_write_common.h"

namespace lzh::detail {
namespace {

constexpr size_t kMaxBaseName = 230;  // keeps H = 25 + N within one byte

}  // namespace

Expected<std::vector<uint8_t>> writeLevel1Header(const Member& m, const StoredName& n,
                                                 const PartIndex* parts) {
    if (m.packedSize >= kFourGiB || m.originalSize >= kFourGiB)
        return invalidRequest(Fault::NeedsLevel2For4GiB, m.path);
    // A 0x5C byte (a CP932 trail byte, as in 表) in the base field reads as a
    // path separator to lhasa and 7z; ext 0x01 is taken as one name.
    const bool longName = n.name.size() > kMaxBaseName || n.name.find('\\') != std::string::npos;
    const std::string& baseName = longName ? std::string() : n.name;

    std::vector<ExtHeader> exts;
    exts.push_back({0x00, {0, 0}});
    if (longName) exts.push_back({0x01, std::vector<uint8_t>(n.name.begin(), n.name.end())});
    if (!n.dirs.empty()) {
        std::string d = n.dirField();
        exts.push_back({0x02, std::vector<uint8_t>(d.begin(), d.end())});
    }
    appendMemberExts(m, n, parts, exts);
    if (!n.generic && m.mtime && *m.mtime >= 0 && *m.mtime <= 0xFFFFFFFFll) {
        ByteBuilder t;
        t.u32(static_cast<uint64_t>(*m.mtime));
        exts.push_back({0x54, std::move(t.vec())});
    }

    ByteBuilder h;
    h.u8(0);  // H, filled in below
    h.u8(0);  // checksum
    h.bytes(m.method.data(), 5);
    h.u32(0);  // skip size, filled in below
    h.u32(m.originalSize);
    h.u32(dosDateTime(m.mtime.value_or(0)));
    h.u8(0x20);
    h.u8(0x01);
    h.u8(static_cast<uint32_t>(baseName.size()));
    h.bytes(baseName);
    h.u16(m.crc);
    h.u8(n.generic ? 0 : kWriterOsId);
    const size_t baseEnd = h.size() + 2;  // through the first next-size field
    auto crcAt = writeExtChain(h, exts);
    if (!crcAt) return std::move(crcAt).error();

    const uint64_t extBytes = h.size() - baseEnd;
    if (m.packedSize + extBytes > 0xFFFFFFFFu) {
        Error e = invalidRequest(Fault::SizeTooLargeForLevel, m.path);
        e.level = 1;
        return e;
    }
    auto& v = h.vec();
    v[0] = static_cast<uint8_t>(baseEnd - 2);
    const uint64_t skip = m.packedSize + extBytes;
    for (int i = 0; i < 4; ++i) v[7 + i] = static_cast<uint8_t>(skip >> (8 * i));
    // The checksum (base header only) first: the header CRC covers it.
    uint32_t sum = 0;
    for (size_t i = 2; i < baseEnd; ++i) sum += v[i];
    v[1] = static_cast<uint8_t>(sum);
    h.patch16(*crcAt, crc16(v.data(), v.size()));
    return std::move(v);
}

}  // namespace lzh::detail
