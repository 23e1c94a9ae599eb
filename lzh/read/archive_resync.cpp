// archive_resync.cpp - a scan for method ids, each hit parsed as a header.
#include "lzh/read/archive_resync.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "lzh/format/header_levels.h"
#include "lzh/format/header_reader.h"
#include "lzh/format/method_table.h"

namespace lzh {
namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr size_t kMethodAt = 2;  // the method id's place in every header level
constexpr size_t kLevelAt = 20;  // the level byte's
constexpr uint8_t kHighestLevel = 3;

// The header at `at` when it parses whole, is no end mark and its data fits.
std::optional<Member> wholeHeader(SeekableSource& in, uint64_t at) {
    if (at >= in.size() || !in.seek(at)) return std::nullopt;
    auto m = readMemberHeader(in);
    if (!m || !*m) return std::nullopt;
    const Member& mem = **m;
    if (mem.packedSize > in.size() || mem.dataOffset() > in.size() - mem.packedSize)
        return std::nullopt;
    return std::move(**m);
}

bool sound(SeekableSource& in, uint64_t at) {
    auto m = wholeHeader(in, at);
    if (!m) return false;
    if (m->headerChecked) return true;
    // Nothing vouches for this one: the archive must go on soundly after it.
    const uint64_t after = m->dataOffset() + m->packedSize;
    if (after == in.size()) return true;
    if (!in.seek(after)) return false;
    auto next = readMemberHeader(in);
    if (!next) return false;
    if (!*next) return true;  // the end mark
    return (**next).headerChecked && wholeHeader(in, after).has_value();
}

}  // namespace

std::optional<uint64_t> nextSoundHeader(SeekableSource& in, uint64_t from) {
    const uint64_t size = in.size();
    std::vector<uint8_t> buf(kChunk + kHeadBytes);
    for (uint64_t base = from; base + kHeadBytes <= size; base += kChunk) {
        if (!in.seek(base)) return std::nullopt;
        auto got = readFully(in, buf.data(), buf.size());
        if (!got) return std::nullopt;
        const size_t n = *got;
        if (n < kHeadBytes) return std::nullopt;
        const size_t last = std::min(kChunk, n - kHeadBytes + 1);  // candidate starts here
        for (size_t at = 0; at < last; ++at) {
            const uint8_t* dash = static_cast<const uint8_t*>(
                std::memchr(buf.data() + at + kMethodAt, '-', last - at));
            if (!dash) break;
            at = static_cast<size_t>(dash - buf.data()) - kMethodAt;
            if (at >= last) break;
            const uint8_t* h = buf.data() + at;
            if (h[kMethodAt + 4] != '-' || h[kLevelAt] > kHighestLevel) continue;
            const std::string_view id(reinterpret_cast<const char*>(h + kMethodAt), 5);
            if (methodRow(id) && sound(in, base + at)) return base + at;
        }
    }
    return std::nullopt;
}

}  // namespace lzh
