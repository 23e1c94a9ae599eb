// extract_summary.h - the report and result code of `e` and `t`.
//
// Problems come first (kept, refused, failed), then what went well, so that a
// short buffer still names the files that need the user's attention.
#pragma once

#include <string>

#include "archiver/report.h"
#include "lzh/extract/extractor.h"

namespace archiver {

// Writes the report; returns the result code (the most serious outcome wins:
// cancelled, broken archive, I/O, unsupported method, refused name, kept file).
int summarizeExtract(const lzh::ExtractReport& r, bool testing, const std::string& archiveName,
                     const std::string& dest, Report& report);

}  // namespace archiver
