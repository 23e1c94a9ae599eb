// safe_path.cpp - entry names checked component by component.
//
// Nothing here repairs a name: an entry that is absolute or climbs with ".."
// is refused and named, so the report tells the user what was left out.
#include "lzh/extract/safe_path.h"

namespace lzh {
namespace {

Error refused(std::string_view name, Fault why) { return refusedPath(why, std::string(name)); }

std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= s.size()) {
        size_t slash = s.find('/', start);
        if (slash == std::string_view::npos) slash = s.size();
        parts.push_back(s.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

}  // namespace

Expected<std::vector<std::string>> entryComponents(std::string_view name) {
    if (name.empty()) return refused(name, Fault::EmptyName);
    if (name.find('\0') != std::string_view::npos) return refused(name, Fault::NulInName);
    if (name.front() == '/') return refused(name, Fault::AbsoluteName);
    std::vector<std::string> out;
    for (std::string_view part : split(name)) {
        if (part.empty()) continue;  // "a//b": nothing to climb with
        if (part == "..") return refused(name, Fault::DotDotInName);
        if (part == ".") return refused(name, Fault::DotInName);
        out.emplace_back(part);
    }
    if (out.empty()) return refused(name, Fault::EmptyName);
    return out;
}

bool linkTargetStaysInside(std::string_view linkName, std::string_view target) {
    auto link = entryComponents(linkName);
    if (!link) return false;
    if (target.empty() || target.front() == '/' || target.find('\0') != std::string_view::npos)
        return false;
    size_t depth = link->size() - 1;  // folders above the link
    size_t ups = 0;
    bool descended = false;
    for (std::string_view part : split(target)) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // After a named component, ".." would climb out of wherever that
            // name leads (it may itself be a link), so it is not allowed.
            if (descended) return false;
            if (++ups > depth) return false;
            continue;
        }
        descended = true;
    }
    return true;
}

}  // namespace lzh
