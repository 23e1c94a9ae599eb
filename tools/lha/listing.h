// listing.h - `l`, `v` and `vv` laid out as LHa for UNIX lays them out.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "member_row.h"

namespace lha_tool {

enum class ListingStyle { Short, Verbose, TwoLine };

// The whole listing; `quiet` leaves out the heading and the totals. `now`
// decides whether a time shows its hour (the last six months) or its year.
std::string formatListing(const std::vector<MemberRow>& rows, ListingStyle style, bool quiet,
                          std::time_t now);

// The name column: "dir/" for a folder, "name -> target" for a link.
std::string listedName(const MemberRow& row);

}  // namespace lha_tool
