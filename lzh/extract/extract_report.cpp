// extract_report.cpp - whether a whole extraction came out.
#include "lzh/extract/extract_report.h"

#include <algorithm>

namespace lzh {

bool ExtractReport::ok() const {
    if (fatal || !damage.empty()) return false;
    return std::all_of(entries.begin(), entries.end(),
                       [](const EntryResult& e) { return e.outcome == EntryOutcome::Extracted; });
}

}  // namespace lzh
