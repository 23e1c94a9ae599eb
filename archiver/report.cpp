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

namespace {

// "…ほか N 件\n": the line that says how many lines a cut report left out.
size_t omittedLine(size_t omitted, char (&buf)[48]) noexcept {
    int n = std::snprintf(buf, sizeof buf, "…ほか %zu 件\n", omitted);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

}  // namespace

void copyReport(std::string_view report, char* output, unsigned long size) noexcept {
    if (output == nullptr || size == 0) return;
    const size_t room = size - 1;
    if (report.size() <= room) {
        std::memcpy(output, report.data(), report.size());
        output[report.size()] = '\0';
        return;
    }
    // Whole lines and a last one saying how many more there were, when the
    // headline and that line fit; else as much as fits, on a character boundary.
    size_t lines = 0;
    for (char c : report) lines += c == '\n';
    if (!report.empty() && report.back() != '\n') ++lines;
    size_t keep = 0, kept = 0;
    char marker[48];
    size_t markerSize = 0;
    for (size_t pos = report.find('\n'), k = 1; pos != std::string_view::npos && pos < room;
         pos = report.find('\n', pos + 1), ++k) {
        char line[48];
        size_t n = omittedLine(lines - k, line);
        if (n == 0 || pos + 1 + n > room) continue;
        keep = pos + 1;
        kept = k;
        std::memcpy(marker, line, n);
        markerSize = n;
    }
    if (kept > 0) {
        std::memcpy(output, report.data(), keep);
        std::memcpy(output + keep, marker, markerSize);
        output[keep + markerSize] = '\0';
        return;
    }
    size_t n = room;
    // Step back over continuation bytes so no character is cut in half.
    while (n > 0 && (static_cast<unsigned char>(report[n]) & 0xC0) == 0x80) --n;
    std::memcpy(output, report.data(), n);
    output[n] = '\0';
}

}  // namespace archiver
