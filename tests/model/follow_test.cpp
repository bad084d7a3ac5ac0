// Combinations following the Programs they play when the Programs are rearranged.
#include <gtest/gtest.h>

#include <set>

#include "model/arrange.hpp"

namespace {

TEST(Follow, EachPlanTakesMovedProgramsToWhereTheyLand) {
    struct Case {
        const char* what;
        std::optional<model::Plan> plan;
        std::set<size_t> held;
        std::vector<std::optional<size_t>> cut_from;
        library::Relocation relocation;
    };
    const Case cases[] = {
        {"a Program up past an empty slot", model::plan_shift({5}, 5, -1), {5}, {}, {{5, 4}}},
        {"a Program down past another", model::plan_shift({1}, 1, 1), {1, 2}, {}, {{1, 2}, {2, 1}}},
        {"dropped across a bank end", model::plan_drop({0, 1}, 127, false), {0, 1}, {}, {{0, 127}, {1, 128}}},
        {"dropped onto itself and on", model::plan_drop({3, 4}, 4, false), {3, 4}, {}, {{3, 4}, {4, 5}}},
        {"copies stay", model::plan_drop({0, 1}, 200, true), {0, 1}, {}, {}},
        {"a swap", model::plan_swap(0, 639), {0, 639}, {}, {{0, 639}, {639, 0}}},
        {"pasted after a cut", model::plan_paste(10, 2), {}, {3, std::nullopt}, {{3, 10}}},
        {"pasted after a copy", model::plan_paste(10, 2), {}, {}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.plan) << c.what;
        const auto holds = [&](size_t slot) { return c.held.contains(slot); };
        EXPECT_EQ(model::relocation_of(*c.plan, holds, c.cut_from), c.relocation) << c.what;
    }
}

}  // namespace
