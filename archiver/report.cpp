// report.cpp - number formatting and the bounded copy into the caller's buffer.
#include "archiver/report.h"

#include <cstdio>
#include <cstring>

namespace archiver {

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
