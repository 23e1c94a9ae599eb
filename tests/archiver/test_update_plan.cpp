// test_update_plan.cpp - the order `a` writes an update in, from names alone.
#include <gtest/gtest.h>

#include "archiver/update_plan.h"

namespace archiver {
namespace {

using Step = UpdatePlan::Step;
// Feeds planUpdate lists of old and new names from a table and compares the steps, order and
// replacement count it returns. A copy step carries an index into the old names; a new step
// carries an index into `order`, which in turn gives the position in the new names.
constexpr bool kCopy = true, kNew = false;

TEST(UpdatePlan, OldMembersKeepTheirPlaceAndNewNamesFollow) {
    struct Case {
        const char* what;
        std::vector<std::string> oldNames;
        std::vector<std::string_view> newNames;
        std::vector<Step> steps;
        std::vector<size_t> order;
        size_t replaced;
    };
    // In the third case, old x, a, y with new b, a: {kNew, 0} leads to order[0] = 1, which is "a",
    // written where the old "a" stood; "b" follows last.
    const Case cases[] = {
        {"a new archive", {}, {"a", "b"}, {{kNew, 0}, {kNew, 1}}, {0, 1}, 0},
        {"nothing named again", {"x", "y"}, {"b"}, {{kCopy, 0}, {kCopy, 1}, {kNew, 0}}, {0}, 0},
        {"replaced in place, new ones after",
         {"x", "a", "y"},
         {"b", "a"},
         {{kCopy, 0}, {kNew, 0}, {kCopy, 2}, {kNew, 1}},
         {1, 0},
         1},
        {"every member replaced, in the archive's order",
         {"b", "a"},
         {"a", "b"},
         {{kNew, 0}, {kNew, 1}},
         {1, 0},
         2},
        {"a name the archive holds twice is written once, in the first place",
         {"a", "x", "a"},
         {"a"},
         {{kNew, 0}, {kCopy, 1}},
         {0},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdatePlan p = planUpdate(c.oldNames, c.newNames);
        EXPECT_EQ(p.steps, c.steps);
        EXPECT_EQ(p.order, c.order);
        EXPECT_EQ(p.replaced, c.replaced);
    }
}

}  // namespace
}  // namespace archiver
