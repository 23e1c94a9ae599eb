// extract_summary.h - the report and result code of `e` and `t`.
//
// Problems come first (kept, refused, failed), then what went well, so that a
// short buffer still names the files that need the user's attention. Each
// entry is counted and its line written as its result comes (the extractor's
// onResult), so nothing of it is kept but the line.
#pragma once

#include <cstdint>
#include <string>

#include "archiver/report.h"
#include "lzh/extract/extractor.h"
#include "tolvek-lzh/unlha.h"

namespace archiver {

class ExtractSummary {
  public:
    ExtractSummary(bool testing, Report& report);

    // One entry's result, in archive order.
    void add(const lzh::EntryResult& e);
    // The headline and the counts above the lines, and the fatal error of
    // `r`, whose entries went to add(); returns the result code (the most
    // serious outcome wins: cancelled, broken archive, I/O, unsupported
    // method, refused name, kept file).
    int finish(const lzh::ExtractReport& r, const std::string& archiveName,
               const std::string& dest);

  private:
    bool testing_;
    Report& report_;
    ReportPart& problems_;
    ReportPart& done_;
    int code_ = UNLHA_OK;
    size_t ok_ = 0, kept_ = 0, refused_ = 0, failed_ = 0;
    uint64_t bytes_ = 0;
    bool madeRelative_ = false;
    bool parentsDropped_ = false;
};

}  // namespace archiver
