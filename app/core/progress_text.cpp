// progress_text.cpp - the progress dialog's wording and bar arithmetic.
#include "app/core/progress_text.h"

#include <array>
#include <cstdio>

namespace app {

// Turns a command line and the byte counts of a running call into the progress dialog's wording
// and bar position. The functions keep no state, so they can be called in any order. The work is
// read from the first letter after leading spaces, and only when a space or the end follows it: "
// e x.lzh" reads as extraction, "extract" gets the general text.
std::string workOf(const std::string& commandLine) {
    const std::size_t start = commandLine.find_first_not_of(' ');
    const char command = start == std::string::npos ? '\0' : commandLine[start];
    const bool alone = start != std::string::npos &&
                       (start + 1 == commandLine.size() || commandLine[start + 1] == ' ');
    if (alone && command == 'a') return "圧縮しています…";
    if (alone && command == 's') return "自動解凍EXEを作成しています…";
    if (alone && (command == 'e' || command == 'x')) return "解凍しています…";
    return "処理しています…";
}

std::string bytesText(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    static constexpr std::array<const char*, 5> kUnits{"KiB", "MiB", "GiB", "TiB", "PiB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Rounded to one decimal, 1023.96 KiB would read "1024.0 KiB": move up a unit.
    while (value >= 1023.95 && unit + 1 < kUnits.size()) {
        // 1,048,525 bytes are about 1023.9502 KiB, so they are divided once more and read "1.0
        // MiB". The unit index stops at PiB, where larger counts just show a bigger number.
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

std::string bytesDoneText(std::uint64_t done, std::uint64_t total) {
    if (total == 0) return bytesText(done);
    return bytesText(done) + " / " + bytesText(total);
}

int barPosition(std::uint64_t done, std::uint64_t total) {
    if (total == 0) return 0;
    // Besides pinning the bar at its end, this leaves done below total for the division, so the
    // result fits an int.
    if (done >= total) return kBarSteps;
    // done * kBarSteps could overflow past 2^54 bytes; divide first there.
    const std::uint64_t steps =
        done <= UINT64_MAX / kBarSteps ? done * kBarSteps / total : done / (total / kBarSteps);
    return static_cast<int>(steps);
}

}  // namespace app
