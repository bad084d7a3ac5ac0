// The window at content scales 1, 1.5 and 2, at its smallest size: the side panel, the
// toolbar, the editor's columns and the dialogs all lie inside it, left to right.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

// Every item drawn in the last frame whose right or left edge lies outside the window.
std::vector<std::string> outside(const harness::Ui& ui, float width) {
    std::vector<std::string> out;
    for (const ui::Item& item : ui.log().items) {
        if (item.kind == ui::Kind::Tooltip) continue;
        if (item.min.x < -0.5f || item.max.x > width + 0.5f)
            out.push_back(item.label + " [" + std::to_string(item.min.x) + ", " + std::to_string(item.max.x) + "]");
    }
    return out;
}

TEST(Fits, EveryItemLiesInsideTheSmallestWindowAtEveryScale) {
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const ImVec2 display(1100 * scale, 680 * scale);
        harness::Ui ui(harness::Options::with_display(display, scale));
        programs::read_into(ui.app().model, 0, programs::program("Grand Piano"));
        programs::read_into(ui.app().model, 1, programs::program("Warm Pad"));
        ui.app().model.apply(midi::event::Connected{"M50 In", "M50 Out"});
        ui.app().model.handle(model::request::Select{app::Selection::stored(0, 0)});
        ui.frame(3);
        for (unsigned page = 0; page < 6; ++page) {
            ui.app().model.handle(model::request::ShowPage{page});
            ui.frame(2);
            EXPECT_EQ(outside(ui, display.x), std::vector<std::string>{}) << "page " << page;
        }
        ui.click("Write\u2026");
        ui.frame();
        EXPECT_EQ(outside(ui, display.x), std::vector<std::string>{}) << "Write dialog";
        ui.click("Cancel");

        ui.app().model.rename("Grand Piano 2");
        ui.app().model.end_step();
        ui.app().close_asked = true;
        ui.frame();
        ASSERT_TRUE(ui.item_exists("Close without saving"));
        EXPECT_EQ(outside(ui, display.x), std::vector<std::string>{}) << "close prompt";
        ui.click("Cancel");

        if (ui.item_exists("Collection")) {
            ui.click("Collection");
            ui.frame(2);
            EXPECT_EQ(outside(ui, display.x), std::vector<std::string>{}) << "Collection tab";
        }
    }
}

}  // namespace
