// update_plan.h - which members `a` (and `u`) copy and which it compresses, in
// what order. Pure: names in, steps out, so the rule is tested on its own.
//
// Old members keep their order, each replaced in place when named again (a
// second old member of that name is dropped: the archive then holds it once);
// the new names follow in their order. Entries are compressed in plan order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace archiver {

struct UpdatePlan {
    struct Step {
        bool copy;     // copy old member `index`, or write compressed entry `index`
        size_t index;  // into the old members, or into `order`
        bool operator==(const Step&) const = default;
    };
    std::vector<Step> steps;
    std::vector<size_t> order;  // the new entry (collection index) of each compressed one
    size_t replaced = 0;        // old members replaced in place
};

// The new names are views (of the entries' own names): a folder of many files
// is planned without a copy of each name.
UpdatePlan planUpdate(const std::vector<std::string>& oldNames,
                      const std::vector<std::string_view>& newNames);

}  // namespace archiver
