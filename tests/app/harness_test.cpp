// The harness itself: widgets are found, clicked, hovered and typed into.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

TEST(Harness, FindsTitleRowAndShowsHoverText) {
    harness::Ui ui;
    ui.frame(2);
    EXPECT_TRUE(ui.item_exists("KORG M50"));
    EXPECT_TRUE(ui.item_exists("PROGRAMS"));
    EXPECT_EQ(ui.hover("BETA"),
              "Not yet tested with an M50 connected. Back up before writing to the M50.");
    EXPECT_EQ(ui.hover("PROGRAMS"), "Combinations and Drum Kits come next.");
}

TEST(Harness, ClicksAndTypes) {
    harness::Ui ui;
    ui.frame(2);
    ui.click("C");
    EXPECT_EQ(ui.app().shown_bank, 2);
    ui.type("program_search", "piano");
    EXPECT_EQ(ui.app().program_search, "piano");
    ui.type("program_search", "");
    EXPECT_EQ(ui.app().program_search, "");
}

}  // namespace
