// member_text.h - one archive member as a line of a report.
#pragma once

#include <string>

#include "lzh/member.h"

namespace archiver {

// "  name  1,234 → 567 (45.9%) -lh5-"; folders and links marked as such.
std::string memberLine(const lzh::Member& m);

// "  2024-01-31 12:34  1,234  567  45.9%  -lh5-  name", for `l`.
std::string listingLine(const lzh::Member& m);

}  // namespace archiver
