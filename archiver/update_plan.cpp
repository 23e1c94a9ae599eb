// update_plan.cpp - one pass over the old members, one over the new names.
#include "archiver/update_plan.h"

#include <map>

namespace archiver {

UpdatePlan planUpdate(const std::vector<std::string>& oldNames,
                      const std::vector<std::string_view>& newNames) {
    // Only needed against old members; a new archive takes the names as they come.
    std::map<std::string_view, size_t> newByName;
    if (!oldNames.empty())
        for (size_t i = 0; i < newNames.size(); ++i) newByName.emplace(newNames[i], i);
    UpdatePlan plan;
    plan.steps.reserve(oldNames.size() + newNames.size());
    plan.order.reserve(newNames.size());
    std::vector<bool> placed(newNames.size(), false);
    for (size_t i = 0; i < oldNames.size(); ++i) {
        auto it = newByName.find(oldNames[i]);
        if (it == newByName.end()) {
            plan.steps.push_back({true, i});
        } else if (!placed[it->second]) {
            placed[it->second] = true;
            plan.steps.push_back({false, plan.order.size()});
            plan.order.push_back(it->second);
            ++plan.replaced;
        }
    }
    for (size_t i = 0; i < newNames.size(); ++i)
        if (!placed[i]) {
            plan.steps.push_back({false, plan.order.size()});
            plan.order.push_back(i);
        }
    return plan;
}

}  // namespace archiver
