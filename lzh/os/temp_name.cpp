// temp_name.cpp - making and recognising the temporary names.
#include "lzh/os/temp_name.h"

#include <cstring>

namespace lzh {
namespace {

constexpr std::string_view kMarker = ".tolvek-";
constexpr std::string_view kSuffix = ".tmp";
constexpr size_t kDigits = 16;
constexpr size_t kTail = kMarker.size() + kDigits + kSuffix.size();
constexpr char kHex[] = "0123456789abcdef";

// The marker, the digits and the suffix: what every temporary name ends in.
// By bytes and plain loops (no substr, which may throw): the self-extracting
// stub carries this, and every byte of it.
bool isTail(const char* t) {
    if (std::memcmp(t, kMarker.data(), kMarker.size()) != 0) return false;
    for (size_t i = kMarker.size(); i < kMarker.size() + kDigits; ++i)
        if (!((t[i] >= '0' && t[i] <= '9') || (t[i] >= 'a' && t[i] <= 'f'))) return false;
    return std::memcmp(t + kTail - kSuffix.size(), kSuffix.data(), kSuffix.size()) == 0;
}

}  // namespace

std::string tempName(uint64_t word) {
    char tail[kTail];
    std::memcpy(tail, kMarker.data(), kMarker.size());
    for (size_t i = 0; i < kDigits; ++i)
        tail[kMarker.size() + i] = kHex[(word >> (4 * (kDigits - 1 - i))) & 15];
    std::memcpy(tail + kMarker.size() + kDigits, kSuffix.data(), kSuffix.size());
    return std::string(tail, kTail);
}

bool isTempName(std::string_view name, std::string_view lead) {
    return name.size() == lead.size() + kTail &&
           std::string_view(name.data(), lead.size()) == lead && isTail(name.data() + lead.size());
}

bool isAnyTempName(std::string_view name) {
    if (name.size() < kTail || !isTail(name.data() + name.size() - kTail)) return false;
    // No lead, or a dot and a name before the marker.
    return name.size() == kTail || (name.size() > kTail + 1 && name[0] == '.');
}

}  // namespace lzh
