// header_level2.cpp - level 2: a 2-byte total length, then extended headers,
// padded by one byte when the length would end in 0x00.
#include "lzh/format/header_levels.h"

namespace lzh {
namespace {
constexpr size_t kMinTotal = 26;   // fixed fields and the first size field
constexpr uint8_t kOs9_68k = 'K';  // writes totals two bytes short
}  // namespace

Expected<ParsedHeader> readHeaderLevel2(SeekableSource& in, std::span<const uint8_t> head) {
    size_t total = le16(head.data());
    if (total < kMinTotal) return badHeader(Fault::ShorterThanFixedFields, 2);
    std::vector<uint8_t> h(head.begin(), head.end());
    if (auto s = readMore(in, h, total - h.size()); !s) return std::move(s).error();

    ParsedHeader p;
    readLevel2Fields(h, p);

    size_t chainEnd = 0;
    Status walked = walkExtHeaders(h, 24, 2, p.ext, &chainEnd);
    if (!walked && p.member.osId == kOs9_68k) {
        // OS-9/68K LhA: the chain really ends two bytes later.
        if (auto s = readMore(in, h, 2); !s) return std::move(s).error();
        p.ext = {};
        walked = walkExtHeaders(h, 24, 2, p.ext, &chainEnd);
    }
    if (!walked) return std::move(walked).error();
    if (h.size() - chainEnd > 1) return badHeader(Fault::PaddingOverOneByte, 2);
    if (auto s = finishExtHeader(h, p); !s) return std::move(s).error();
    return p;
}

}  // namespace lzh
