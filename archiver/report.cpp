// report.cpp - masking, number formatting and the bounded copy into the caller's buffer.
#include "archiver/report.h"

#include <cstdio>
#include <cstring>

#include "lzh/utf8_sequence.h"

namespace archiver {
namespace {

// Characters a terminal or a text view acts on rather than shows: C0 and C1
// controls, DEL, and the bidirectional embeddings, overrides and isolates that
// could make "bidi\u202Etxt.exe" read as something else.
bool isMasked(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string maskName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const size_t start = i;
        auto cp = lzh::readUtf8Sequence(name, i);
        if (!cp) {
            out.push_back('?');  // one "?" per byte that starts no valid sequence
            ++i;
        } else if (isMasked(*cp)) {
            out.push_back('?');
        } else {
            out.append(name.substr(start, i - start));
        }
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
