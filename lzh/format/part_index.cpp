// part_index.cpp - the 0x70 extended header's bytes and the checks on them.
#include "lzh/format/part_index.h"

#include "lzh/format/little_endian.h"

namespace lzh {
namespace {

constexpr size_t kHeadBytes = 1 + 8;  // version, segment size

void putLe64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> encodePartIndex(const PartIndex& index) {
    std::vector<uint8_t> out;
    out.reserve(kHeadBytes + 8 * index.starts.size());
    out.push_back(kPartIndexVersion);
    putLe64(out, index.segmentBytes);
    for (uint64_t s : index.starts) putLe64(out, s);
    return out;
}

std::optional<PartIndex> parsePartIndex(std::span<const uint8_t> data) {
    if (data.size() < kHeadBytes + 8 || (data.size() - kHeadBytes) % 8 != 0) return std::nullopt;
    if (data[0] != kPartIndexVersion) return std::nullopt;
    PartIndex index;
    index.segmentBytes = le64(data.data() + 1);
    const size_t n = (data.size() - kHeadBytes) / 8;
    if (index.segmentBytes == 0 || n > kMaxIndexedSegments) return std::nullopt;
    index.starts.reserve(n);
    uint64_t last = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t s = le64(data.data() + kHeadBytes + 8 * i);
        if (s <= last) return std::nullopt;
        index.starts.push_back(s);
        last = s;
    }
    return index;
}

std::optional<PartIndex> readPartIndex(const Member& m, SeekableSource& archive) {
    // Levels 1 and 2 as we write them: 2-byte size fields, the first at the
    // end of the base header. The header was checked when it was read.
    if ((m.level != 1 && m.level != 2) || m.headerSize < 27 || m.headerSize > 0xFFFF)
        return std::nullopt;
    std::vector<uint8_t> h(static_cast<size_t>(m.headerSize));
    if (!archive.seek(m.headerOffset)) return std::nullopt;
    auto got = readFully(archive, h.data(), h.size());
    if (!got || *got != h.size()) return std::nullopt;
    size_t sizeAt = m.level == 2 ? 24 : h[0];
    while (sizeAt + 2 <= h.size()) {
        const size_t size = le16(h.data() + sizeAt);
        const size_t start = sizeAt + 2;
        if (size < 3 || size > h.size() - start) return std::nullopt;
        if (h[start] == kPartIndexExtType) {
            auto index = parsePartIndex(std::span(h).subspan(start + 1, size - 3));
            if (!index || !partIndexFits(*index, m.packedSize, m.originalSize)) return std::nullopt;
            return index;
        }
        sizeAt = start + size - 2;
    }
    return std::nullopt;
}

bool partIndexFits(const PartIndex& index, uint64_t packedSize, uint64_t originalSize) {
    if (index.empty() || index.segmentBytes == 0 || originalSize == 0) return false;
    if (index.segmentBytes > kMaxSegmentBytes) return false;
    // Every segment but the last is full, and the last holds a byte at least,
    // and no more than a segment may.
    if (index.segmentBytes > (originalSize - 1) / index.starts.size()) return false;
    if (originalSize - index.segmentBytes * index.starts.size() > kMaxSegmentBytes) return false;
    return packedSize <= UINT64_MAX / 8 && index.starts.back() < packedSize * 8;
}

}  // namespace lzh
