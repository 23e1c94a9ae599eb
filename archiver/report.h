// report.h - the Japanese text a command leaves for its caller.
//
// The headline comes first and the per-file lines after it, so a report cut to
// a small buffer still says what happened. Names are outside input: every name
// passes text::maskName before it enters a report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/mask_name.h"

namespace archiver {

class Report {
  public:
    void line(std::string_view text) {
        text_.append(text);
        text_.push_back('\n');
    }
    void reserve(size_t bytes) { text_.reserve(bytes); }
    // The lines of another report after these.
    void append(const Report& more) { text_.append(more.text_); }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// 1234567 -> "1,234,567"
std::string groupDigits(uint64_t n);

// packed / original as a percentage with one decimal ("45.3%"); "0.0%" for empty input.
std::string ratioText(uint64_t original, uint64_t packed);

// Copies `report` into output[0..size): at most size-1 bytes, then a NUL. A
// report that does not fit keeps its first whole lines and ends with
// "…ほか N 件" for the N lines left out; where not even the first line and that
// one fit, it is cut at a UTF-8 character boundary. Does nothing when output
// is null or size is 0.
void copyReport(std::string_view report, char* output, unsigned long size) noexcept;

}  // namespace archiver
