// temp_name.h - the names of the program's own temporary files, in a form
// no file of the user's is taken for.
//
// A name is a lead (the target's name after a dot, or nothing), the marker
// ".tolvek-", 16 lowercase hex digits of a random word and ".tmp": beside an
// archive x.lzh ".x.lzh.tolvek-0123456789abcdef.tmp", in an extraction's folder
// ".tolvek-0123456789abcdef.tmp". Only a name of exactly that form counts:
// ".x.lzh.tmp-notes" or ".tolvek-notes123.tmp" is a user's file like any other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lzh {

// The name without its lead: an extraction's whole name, and what follows
// the lead of any other.
std::string tempName(uint64_t word);

// True when `name` is lead + marker + 16 hex digits + ".tmp", exactly.
bool isTempName(std::string_view name, std::string_view lead);

// True when `name` has the form with any lead: ".tolvek-….tmp" or
// ".<something>.tolvek-….tmp".
bool isAnyTempName(std::string_view name);

}  // namespace lzh
