// header_level3.cpp - level 3: like level 2 with 4-byte lengths throughout.
#include "lzh/format/header_levels.h"

namespace lzh {
namespace {
constexpr size_t kMinTotal = 32;               // fixed fields and the first size field
constexpr size_t kMaxTotal = size_t{1} << 20;  // no real header comes near this
constexpr uint32_t kWordSize = 4;
}  // namespace

Expected<ParsedHeader> readHeaderLevel3(SeekableSource& in, std::span<const uint8_t> head) {
    if (le16(head.data()) != kWordSize) return badHeader(Fault::WordSizeNotFour, 3);
    std::vector<uint8_t> h(head.begin(), head.end());
    if (auto s = readMore(in, h, 28 - h.size()); !s) return std::move(s).error();
    size_t total = le32(h.data() + 24);
    if (total < kMinTotal) return badHeader(Fault::ShorterThanFixedFields, 3);
    if (total > kMaxTotal) return badHeader(Fault::HeaderOver1MiB, 3);
    if (auto s = readMore(in, h, total - h.size()); !s) return std::move(s).error();

    ParsedHeader p;
    readLevel2Fields(h, p);
    size_t chainEnd = 0;
    if (auto s = walkExtHeaders(h, 28, 4, p.ext, &chainEnd); !s) return std::move(s).error();
    if (auto s = finishExtHeader(h, p); !s) return std::move(s).error();
    return p;
}

}  // namespace lzh
