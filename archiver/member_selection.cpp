// member_selection.cpp - names and patterns that choose members.
#include "archiver/member_selection.h"

#include "archiver/command_failure.h"

namespace archiver {

// Decides which archive members a list of names and patterns picks, and remembers which of those
// names picked something. chooseMembers() passes each stored path to choose(), which has chooses()
// test the path and the folders above it against each name, by equality or by wildcard. The marks
// this leaves mean something only after the walk over the members, so requireEveryName() comes
// last.
bool matchesPattern(std::string_view pattern, std::string_view path) {
    // Greedy with one point to return to: the last `*` and where its run ends.
    size_t p = 0, s = 0, star = std::string_view::npos, resume = 0;
    while (s < path.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == path[s])) {
            ++p, ++s;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = s;
        } else if (star != std::string_view::npos) {
            // The last `*` takes one byte more and the rest is tried again: "*b" on "abcb" first
            // matches the b at 1, fails at c, and ends on the b at 3.
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

MemberSelection::MemberSelection(const std::vector<std::string>& names) {
    for (std::string n : names) {
        while (n.size() > 1 && n.back() == '/') n.pop_back();
        // A lone "/" stays as it is, so stripping slashes never makes a name empty.
        names_.push_back(std::move(n));
    }
    matched_.assign(names_.size(), false);
}

bool MemberSelection::chooses(const std::string& name, const std::string& path) {
    const bool pattern = name.find_first_of("*?") != std::string::npos;
    auto same = [&](std::string_view stored) {
        return pattern ? matchesPattern(name, stored) : stored == name;
    };
    if (same(path)) return true;
    // Below a chosen folder: any leading part of the path that ends at a "/".
    for (size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        if (same(std::string_view(path).substr(0, slash))) return true;
    return false;
}

bool MemberSelection::choose(const std::string& path) {
    // With no names there is nothing to mark, and unmatched() stays empty too.
    if (names_.empty()) return true;
    bool chosen = false;
    // No early exit: with "sub" and "sub/a.txt" given, the member sub/a.txt must mark both, or the
    // second would be reported as not found.
    for (size_t i = 0; i < names_.size(); ++i)
        if (chooses(names_[i], path)) chosen = matched_[i] = true;
    return chosen;
}

std::vector<std::string> MemberSelection::unmatched() const {
    std::vector<std::string> left;
    for (size_t i = 0; i < names_.size(); ++i)
        if (!matched_[i]) left.push_back(names_[i]);
    return left;
}

void requireEveryName(const MemberSelection& selection) {
    const std::vector<std::string> left = selection.unmatched();
    if (!left.empty())
        throw CommandFailure(UNLHA_ERR_NOT_FOUND, "書庫にその名前のものがありません", left.front());
}

std::vector<lzh::Member> chooseMembers(const std::vector<lzh::Member>& members,
                                       MemberSelection& selection) {
    std::vector<lzh::Member> chosen;
    for (const lzh::Member& m : members)
        if (selection.choose(m.path)) chosen.push_back(m);
    // Throws before anything is returned, so one name without a member means no selection at all.
    requireEveryName(selection);
    return chosen;
}

}  // namespace archiver
