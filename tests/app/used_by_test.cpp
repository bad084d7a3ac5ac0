// "Used by" under a Program's header, and the setting that lets Combinations follow moved Programs.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "support/combinations.hpp"
#include "support/read_into.hpp"

namespace {

using namespace combinations;

constexpr size_t kPad = 5;  // A005

// A005 "Pad", played by Combination A000 "Split" and by Combination A002 only through an
// external timbre; A006 "Lonely", played by nothing.
void fill(app::App& app) {
    programs::read_into(app.model, kPad, program("Pad", 1));
    programs::read_into(app.model, kPad + 1, program("Lonely", 2));
    Bytes split = silent(1), outside = silent(2);
    set_timbre(split, 3, Int, 0, kPad);
    set_timbre(outside, 0, Ext, 0, kPad);
    library::Program combination{split, "M50", 0};
    combination.set_name("Split");
    programs::read_into(app.model, model::kFirstCombinationSlot, combination);
    programs::read_into(app.model, model::kFirstCombinationSlot + 2, library::Program{outside, "M50", 0});
}

TEST(UsedBy, TheCombinationsThatPlayAProgramAreAClickAway) {
    harness::Ui ui;
    fill(ui.app());
    ui.app().model.handle(model::request::Select{model::selection_of(kPad + 1)});
    ui.frame(2);
    EXPECT_FALSE(ui.item_exists("Used by")) << "nothing plays A006";

    ui.app().model.handle(model::request::Select{model::selection_of(kPad)});
    ui.frame(2);
    ASSERT_TRUE(ui.item_exists("Used by"));
    const std::string split = "##used by " + std::to_string(model::kFirstCombinationSlot);
    ASSERT_TRUE(ui.item_exists(split));
    EXPECT_EQ(ui.find(split)->text, "Combination A000 Split");
    EXPECT_FALSE(ui.item_exists("##used by " + std::to_string(model::kFirstCombinationSlot + 2)));

    ui.click(split);
    ui.frame();
    EXPECT_EQ(ui.app().model.selection(), model::selection_of(model::kFirstCombinationSlot));
}

TEST(UsedBy, FollowingIsOnUntilTheCheckboxOrTheStoreTurnsItOff) {
    harness::Ui ui;
    ui.frame(2);
    EXPECT_TRUE(ui.app().model.follow());
    ui.click("Combinations follow");
    ui.frame();
    EXPECT_FALSE(ui.app().model.follow());
    app::Settings saved;
    ui.app().save(saved);

    harness::Ui again(harness::Options::with_settings(saved));
    again.frame(2);
    EXPECT_FALSE(again.app().model.follow());
}

}  // namespace
