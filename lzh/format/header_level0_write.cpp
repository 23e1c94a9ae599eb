// header_level0_write.cpp - the level-0 member header (on request, for old tools).
//
// The whole path sits in the base header with "\" separators, so it must stay
// within 221 bytes (233 in a generic header). After the data CRC comes the 12-byte Unix area of LHa
// for UNIX ('U', version, mtime, mode, uid, gid), which keeps the exact time and the permissions;
// readers that do not know it skip it by the header length. Without UTF-16 headers a name must come
// back from its 8-bit bytes alone: one that would not (a "\" in a name, a character CP932 lacks,
// bytes that read as CP932) is refused rather than stored as another name.
#include "lzh/format/header_write_common.h"
#include "lzh/format/header_writer.h"
#include "lzh/format/name_codec.h"

namespace lzh::detail {
namespace {

constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAttrDirectory = 0x10;

}  // namespace

Expected<std::vector<uint8_t>> writeLevel0Header(const Member& m, const StoredName& n) {
    if (m.packedSize >= kFourGiB || m.originalSize >= kFourGiB)
        return invalidRequest(Fault::NeedsLevel2For4GiB, m.path);
    std::string path;
    for (const auto& d : n.dirs) path += d + "\\";
    path += n.name;
    if (path.size() > level0PathLimit(n.generic))
        return invalidRequest(Fault::NameOver221Bytes, m.path);
    std::string readBack = decodeLegacyPath(path, true);
    if (m.type == EntryType::Directory && !readBack.empty() && readBack.back() == '/')
        readBack.pop_back();
    const std::string meant = m.type == EntryType::Symlink ? m.path + "|" + m.linkTarget : m.path;
    if (readBack != meant) {
        Error e = invalidRequest(Fault::NameChangesAtLevel, m.path, readBack);
        e.level = 0;
        return e;
    }

    ByteBuilder h;
    h.u8(0);
    h.u8(0);
    h.bytes(m.method.data(), 5);
    h.u32(m.packedSize);
    h.u32(m.originalSize);
    h.u32(dosDateTime(m.mtime.value_or(0)));
    h.u8(m.type == EntryType::Directory ? kAttrDirectory : kAttrArchive);
    h.u8(0x00);
    h.u8(static_cast<uint32_t>(path.size()));
    h.bytes(path);
    h.u16(m.crc);
    if (n.generic) {
        auto& g = h.vec();
        g[0] = static_cast<uint8_t>(g.size() - 2);
        uint32_t gsum = 0;
        for (size_t i = 2; i < g.size(); ++i) gsum += g[i];
        g[1] = static_cast<uint8_t>(gsum);
        return std::move(g);
    }
    h.u8('U');
    h.u8(0);  // minor version
    const int64_t t = m.mtime.value_or(0);
    h.u32(t < 0 ? 0 : t > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint64_t>(t));
    h.u16(storedUnixMode(m).value_or(m.type == EntryType::Directory ? 040755 : 0100644));
    h.u16(m.uid && *m.uid <= 0xFFFF ? *m.uid : 0);
    h.u16(m.gid && *m.gid <= 0xFFFF ? *m.gid : 0);

    auto& v = h.vec();
    v[0] = static_cast<uint8_t>(v.size() - 2);
    uint32_t sum = 0;
    for (size_t i = 2; i < v.size(); ++i) sum += v[i];
    v[1] = static_cast<uint8_t>(sum);
    return std::move(v);
}

}  // namespace lzh::detail
