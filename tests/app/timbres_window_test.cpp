// The Timbres page in the headless window, for a Combination of the demo instrument: shown
// among the Combination's pages, and a value edited there as one undoable step.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.hpp"
#include "instrument/demo.hpp"
#include "layout/editor_layout.hpp"
#include "library/timbre_rows.hpp"
#include "support/read_into.hpp"

namespace {

TEST(TimbresWindow, ADemoCombinationsTimbresAreListedAndEdited) {
    harness::Ui ui;
    app::App& app = ui.app();
    const virtual_m50::Memory demo = virtual_m50::demo_memory();
    // Bank A of the demo's Programs, and its Combination A000, read from the instrument.
    for (size_t number = 0; number < sysex::kPerBank; number++)
        programs::read_into(app.model, number, library::Program{demo.slots[number].data, "Demo instrument"});
    const size_t a000 = model::slot_at(sysex::kCombinationObject, 0, 0);
    const auto found = demo.objects.find(sysex::ObjectAddress{sysex::kCombinationObject.kind, 0, 0});
    ASSERT_NE(found, demo.objects.end());
    programs::read_into(app.model, a000, library::Program{found->second.data, "Demo instrument"});
    app.model.handle(model::request::Select{model::selection_of(a000)});
    app.model.handle(model::request::ShowPage{layout::kTimbresPage});
    ui.frame(3);

    ASSERT_TRUE(ui.item_exists("##keyboard"));
    const auto rows = library::timbre_rows(app.model.program_at(a000)->data, app.model.library());
    for (size_t t = 0; t < library::kTimbres; t++) {
        const std::string number = std::to_string(t + 1);
        const ui::Item* plays = ui.find("##plays " + number);
        ASSERT_NE(plays, nullptr) << number;
        EXPECT_EQ(plays->text, rows[t].program) << number;
        // A bar for a zone that covers a key: the demo stores zones beyond G9 too.
        const bool covers_a_key = std::max<int64_t>(rows[t].key_bottom, 0) <= std::min<int64_t>(rows[t].key_top, 127);
        EXPECT_EQ(ui.item_exists("##key zone " + number), covers_a_key) << number;
    }

    // Dragged right, timbre 1's volume rises, as one step Undo takes back.
    const params::Field& volume = *library::timbre_fields(0).volume;
    const std::vector<uint8_t> before = app.model.program_at(a000)->data;
    if (volume.get(before) == volume.max) {
        std::vector<uint8_t> lower = before;
        volume.set(lower, 0);
        programs::read_into(app.model, a000, library::Program{lower, "Demo instrument"});
        ui.frame();
    }
    const std::vector<uint8_t> start = app.model.program_at(a000)->data;
    const ui::Item* widget = ui.find("Timbre 1 Volume");
    ASSERT_NE(widget, nullptr);
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 at((widget->min.x + widget->max.x) / 2, (widget->min.y + widget->max.y) / 2);
    io.MousePos = at;
    io.MouseDown[0] = true;
    ui.frame();
    for (int i = 1; i <= 5; i++) {
        io.MousePos = ImVec2(at.x + 30.0f * i, at.y);
        ui.frame();
    }
    io.MouseDown[0] = false;
    ui.frame();
    EXPECT_GT(volume.get(app.model.program_at(a000)->data), volume.get(start));
    EXPECT_TRUE(app.model.unsaved(a000));
    EXPECT_NE(app.model.undo_text().find("Timbre 1 Volume"), std::string::npos) << app.model.undo_text();
    ui.click("Undo");
    EXPECT_EQ(app.model.program_at(a000)->data, start);
}

}  // namespace
