// Closing the window with changes that would be lost asks first.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "programs.hpp"

namespace {

TEST(Closing, AsksBeforeLosingChangesAndCancelKeepsTheWindow) {
    harness::Ui ui;
    app::App& app = ui.app();
    app.library.slots[0] = programs::program("Lead");
    app.library.slots[1] = programs::program("Pad");
    app.selection = app::Selection::stored(0, 0);
    app.rename("Lead 2");
    app.selection = app::Selection::stored(0, 1);
    app.rename("Pad 2");
    app.end_step();
    EXPECT_EQ(app.unsaved_count(), 2u);

    app.close_asked = true;
    ui.frame();
    EXPECT_TRUE(ui.item_exists("Close Patchwell and lose the changes to 2 Programs?"));
    ui.click("Cancel");
    EXPECT_FALSE(app.close_asked);
    EXPECT_FALSE(app.close_confirmed);
    ui.frame();
    EXPECT_FALSE(ui.item_exists("Close Patchwell and lose the changes to 2 Programs?"));

    app.close_asked = true;
    ui.frame();
    ui.click("Close");
    EXPECT_TRUE(app.close_confirmed);
}

}  // namespace
