// method_table.cpp - the id <-> method mapping.
#include "lzh/method_table.h"

namespace lzh {
namespace {

// Converts between methods and their archive ids, and finds the block-codec parameters of a
// method, by scanning small constant tables from the front. Both directions of the id mapping read
// the same rows, so they cannot disagree.
struct IdRow {
    Method method;
    std::string_view id;
};

constexpr IdRow kIds[] = {
    {Method::Lh0, "-lh0-"}, {Method::Lh1, "-lh1-"}, {Method::Lh4, "-lh4-"}, {Method::Lh5, "-lh5-"},
    {Method::Lh6, "-lh6-"}, {Method::Lh7, "-lh7-"}, {Method::Lhd, "-lhd-"}, {Method::Lzs, "-lzs-"},
    {Method::Lz4, "-lz4-"}, {Method::Lz5, "-lz5-"}, {Method::Pm0, "-pm0-"}, {Method::Pm1, "-pm1-"},
    {Method::Pm2, "-pm2-"},
};

}  // namespace

std::optional<Method> methodFromId(std::string_view id) noexcept {
    for (const auto& r : kIds)
        if (r.id == id) return r.method;
    // The comparison is exact, case and dashes included: "-LH5-" ends up here.
    return std::nullopt;
}

std::string_view methodId(Method m) noexcept {
    for (const auto& r : kIds)
        if (r.method == m) return r.id;
    return {};
}

const LhParams* lhParams(Method m) noexcept {
    // By reference, because the returned pointer must name the table's own row, which outlives the
    // call, and not a loop copy.
    for (const auto& p : kLhParams)
        if (p.method == m) return &p;
    return nullptr;
}

}  // namespace lzh
