// macbinary_sink.cpp - the strict MacBinary check and the data-fork filter.
#include "lzh/extract/macbinary_sink.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace lzh {
namespace {

// Holds back a member's first bytes until a whole header's worth has arrived, then tests them once
// against what the archive records of that member. A match drops the header and passes on the data
// fork alone; otherwise the held bytes go out first and the rest follows unchanged. The tests are
// strict because a false match would cut bytes from an ordinary file. finish() must follow the
// last write(), or a member shorter than a header loses its held bytes.
constexpr uint8_t kMacintosh = 'm';
constexpr size_t kNameLength = 0x01;
constexpr size_t kName = 0x02;
constexpr size_t kNameEnd = 0x41;
constexpr size_t kZeroA = 0x4A;
constexpr size_t kZeroB = 0x52;
constexpr size_t kDataLength = 0x53;
constexpr size_t kResourceLength = 0x57;
constexpr size_t kModified = 0x5F;
constexpr size_t kTail = 0x63;
constexpr size_t kMaxName = 63;
constexpr int64_t kMacEpochToUnix = 2082844800;  // seconds from 1904-01-01 to 1970-01-01
constexpr int64_t kMaxZoneOffset = 14 * 3600;
constexpr int64_t kZoneStep = 15 * 60;

uint32_t be32(std::span<const uint8_t> h, size_t at) {
    return static_cast<uint32_t>(h[at]) << 24 | static_cast<uint32_t>(h[at + 1]) << 16 |
           static_cast<uint32_t>(h[at + 2]) << 8 | h[at + 3];
}

// Rounds up to whole 128-byte blocks: 0 stays 0, 100 gives 128, 129 gives 256. In 64 bits, a fork
// length near the 32-bit limit cannot wrap.
uint64_t padded(uint64_t n) { return (n + 127) / 128 * 128; }

bool allZero(std::span<const uint8_t> h, size_t from, size_t to) {
    return std::all_of(h.begin() + static_cast<ptrdiff_t>(from),
                       h.begin() + static_cast<ptrdiff_t>(to), [](uint8_t b) { return b == 0; });
}

// The last component of a "/"-joined name.
std::string_view baseName(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Needs no decoded data, so file_workers.cpp can turn such members away before reading them.
bool mayHoldMacBinary(const Member& m) {
    return m.osId == kMacintosh && m.type == EntryType::File &&
           m.originalSize >= kMacBinaryHeaderBytes;
}

// An empty data fork returns 0, which is still a match; nullopt alone means the bytes are ordinary
// data.
std::optional<uint32_t> macBinaryDataFork(std::span<const uint8_t> h, const Member& m) {
    if (h.size() < kMacBinaryHeaderBytes || h[0] != 0) return std::nullopt;
    const size_t nameLength = h[kNameLength];
    if (nameLength == 0 || nameLength > kMaxName) return std::nullopt;
    const std::string_view name(reinterpret_cast<const char*>(h.data() + kName), nameLength);
    if (name != baseName(m.rawPath) && name != baseName(m.path)) return std::nullopt;
    if (!allZero(h, kName + nameLength, kNameEnd)) return std::nullopt;
    if (h[kZeroA] != 0 || h[kZeroB] != 0 || !allZero(h, kTail, kMacBinaryHeaderBytes))
        return std::nullopt;

    const uint64_t data = be32(h, kDataLength);
    const uint64_t resource = be32(h, kResourceLength);
    // The last fork may or may not be padded to 128 bytes.
    const uint64_t least = kMacBinaryHeaderBytes + (resource ? padded(data) + resource : data);
    // With data 100 and resource 10, the size beyond the header must lie between 138 and 256.
    const uint64_t most = kMacBinaryHeaderBytes + padded(data) + padded(resource);
    if (m.originalSize < least || m.originalSize > most) return std::nullopt;

    // Local time of the Mac against the header's UTC time: a whole zone apart.
    if (!m.mtime) return std::nullopt;
    // A Mac clock one hour ahead gives 3600, four zone steps, and passes; 3700 is refused.
    const int64_t offset = static_cast<int64_t>(be32(h, kModified)) - kMacEpochToUnix - *m.mtime;
    if (std::llabs(offset) > kMaxZoneOffset || offset % kZoneStep != 0) return std::nullopt;
    return static_cast<uint32_t>(data);
}

Status MacBinarySink::write(const uint8_t* data, size_t n) {
    if (!decided_) {
        const size_t take = std::min(n, kMacBinaryHeaderBytes - head_.size());
        head_.insert(head_.end(), data, data + take);
        data += take;
        n -= take;
        if (head_.size() < kMacBinaryHeaderBytes) return {};
        decided_ = true;
        forkLeft_ = macBinaryDataFork(head_, member_);
        dataFork_ = forkLeft_;
        if (!forkLeft_) {
            if (Status s = out_.write(head_.data(), head_.size()); !s) return s;
        }
        head_.clear();
    }
    if (!forkLeft_) return out_.write(data, n);
    // Padding and resource fork are swallowed but reported as written: with 100 left, a write of
    // 256 passes 100, and later ones nothing.
    const size_t pass = static_cast<size_t>(std::min<uint64_t>(n, *forkLeft_));
    *forkLeft_ -= pass;
    return pass ? out_.write(data, pass) : Status{};
}

Status MacBinarySink::finish() {
    if (decided_ || head_.empty()) return {};
    decided_ = true;
    return out_.write(head_.data(), head_.size());
}

}  // namespace lzh
