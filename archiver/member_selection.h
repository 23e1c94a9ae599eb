// member_selection.h - which members the names after the archive choose (e, x,
// l, v, p, d).
//
// A name chooses the member stored under it and, when that member is a folder,
// everything below it. A name holding `*` or `?` is a pattern, matched against
// the whole stored path as a shell matches a word: `*` any run of characters,
// `/` included (so '*.txt' finds sub/a.txt too), `?` any one character; no other
// character is special. A pattern also chooses what lies below the folders it
// matches. No names: every member.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lzh/format/member.h"

namespace archiver {

// True when `pattern` (with `*` and `?`) matches all of `path`.
bool matchesPattern(std::string_view pattern, std::string_view path);

class MemberSelection {
  public:
    // names: as given; a closing "/" is dropped ("sub/" names the folder sub).
    explicit MemberSelection(const std::vector<std::string>& names);

    bool everything() const { return names_.empty(); }
    // Whether the member at `path` is chosen; notes which names chose something.
    bool choose(const std::string& path);
    // The names that chose no member so far, in the order given.
    std::vector<std::string> unmatched() const;

  private:
    static bool chooses(const std::string& name, const std::string& path);

    std::vector<std::string> names_;
    std::vector<bool> matched_;
};

// Throws CommandFailure(UNLHA_ERR_NOT_FOUND) naming the first name that chose
// no member so far: after a walk over every member, one that names nothing.
void requireEveryName(const MemberSelection& selection);

// Chooses among members; throws as requireEveryName().
std::vector<lzh::Member> chooseMembers(const std::vector<lzh::Member>& members,
                                       MemberSelection& selection);

}  // namespace archiver
