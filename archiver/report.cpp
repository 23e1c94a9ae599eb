// report.cpp - masking, number formatting and the bounded copy into the caller's buffer.
#include "archiver/report.h"

#include <cstdio>
#include <cstring>

namespace archiver {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when there is none.
size_t utf8Length(std::string_view s, size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    if (n == 2 && b < 0xC2) return 0;  // overlong
    return n;
}

}  // namespace

std::string maskName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        size_t n = utf8Length(name, i);
        auto b = static_cast<unsigned char>(name[i]);
        if (n == 0 || (n == 1 && (b < 0x20 || b == 0x7F))) {
            out.push_back('?');
            ++i;
            continue;
        }
        // C1 controls (U+0080..U+009F) move a terminal's cursor too.
        if (n == 2 && b == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0) {
            out.push_back('?');
            i += 2;
            continue;
        }
        out.append(name.substr(i, n));
        i += n;
    }
    return out;
}

std::string groupDigits(uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string ratioText(uint64_t original, uint64_t packed) {
    char buf[32];
    double r =
        original == 0 ? 0.0 : 100.0 * static_cast<double>(packed) / static_cast<double>(original);
    std::snprintf(buf, sizeof buf, "%.1f%%", r);
    return buf;
}

void copyReport(std::string_view report, char* output, unsigned long size) noexcept {
    if (output == nullptr || size == 0) return;
    size_t n = report.size() < size - 1 ? report.size() : size - 1;
    // Step back over continuation bytes so no character is cut in half.
    if (n < report.size())
        while (n > 0 && (static_cast<unsigned char>(report[n]) & 0xC0) == 0x80) --n;
    std::memcpy(output, report.data(), n);
    output[n] = '\0';
}

}  // namespace archiver
