// member_name.h - a member's stored name made into its path, its type and its
// link target, in the encoding its archive's names are read in.
#pragma once

#include <string>

#include "lzh/format/member.h"
#include "lzh/format/name_codec.h"

namespace lzh {

// The stored 8-bit name of `m` as name_guess.h weighs it: directory and name
// joined by "/", each as the bytes its CAP form stands for where it has one.
std::string nameEvidence(const Member& m);

// Sets m.path, type, linkTarget, rawPath, unicodeName, madeRelative and
// parentsDropped from m.stored. The UTF-16 headers win; 8-bit names are read
// in `e` where it reads them and stay their bytes where it does not; Auto
// judges the member's name alone.
void decodeMemberName(Member& m, NameEncoding e);

}  // namespace lzh
