// report.h - the Japanese text a command leaves for its caller.
//
// The headline comes first and the per-file lines after it, so a report cut to
// a small buffer still says what happened. A headline often says what only
// the end knows (how many, how much), so a report is made of parts: the head,
// which line() writes, and the parts made after it, each filled in any order
// and read out in theirs. Memory stays the same however many lines there are:
// a report for a caller's buffer keeps only the bytes that can reach it and
// counts the rest, and a whole report keeps each part's first 64 KiB in
// memory and the rest in an unlinked temporary file. Names are outside input:
// every name passes text::maskName before it enters a report.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "text/mask_name.h"

namespace lzh {
class SpillBuffer;
}

namespace archiver {

class ReportPart {
  public:
    ~ReportPart();
    ReportPart(const ReportPart&) = delete;
    ReportPart& operator=(const ReportPart&) = delete;

    void line(std::string_view text);
    uint64_t bytes() const { return bytes_; }
    uint64_t lines() const { return lines_; }

  private:
    friend class Report;
    explicit ReportPart(uint64_t keep);
    void toMemory();
    // Each piece of the text in order; false when a piece kept in the
    // temporary file could not be read back.
    bool readOut(const std::function<void(std::string_view)>& piece);

    uint64_t keep_;    // bytes anyone will read; past them lines are only counted
    std::string mem_;  // the text, or its first bytes, until it moves to spill_
    std::unique_ptr<lzh::SpillBuffer> spill_;
    bool memoryOnly_ = false;  // a temporary file could not be had
    bool lost_ = false;        // and what it held could not be read back
    uint64_t bytes_ = 0;
    uint64_t lines_ = 0;
};

class Report {
  public:
    static constexpr uint64_t kWhole = std::numeric_limits<uint64_t>::max();

    // `keep`: how many of its first bytes will be read (the caller's buffer);
    // kWhole for all of it.
    explicit Report(uint64_t keep = kWhole) noexcept : keep_(keep) {}
    Report(Report&&) noexcept;
    Report& operator=(Report&&) noexcept;
    ~Report();

    // A line of the head, which comes before every part.
    void line(std::string_view text) { head().line(text); }
    // A new part, after the head and every part made before it.
    ReportPart& part();

    bool empty() const { return bytes() == 0; }
    uint64_t bytes() const;
    uint64_t lines() const;

    // The text in order, in pieces of whole lines.
    void readOut(const std::function<void(std::string_view)>& piece);
    // The whole text at once, however long.
    std::string text();
    // Its first `n` bytes, or all of it when shorter: what a buffer of `n` bytes needs.
    std::string first(uint64_t n);

  private:
    ReportPart& head();

    uint64_t keep_;
    std::list<std::unique_ptr<ReportPart>> parts_;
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
void copyReport(Report& report, char* output, unsigned long size) noexcept;

}  // namespace archiver
