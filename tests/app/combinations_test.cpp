// Combinations in the window, against the demo instrument: the list switched to them, a
// bank read, a value edited on a Combination's page and undone.
#include <gtest/gtest.h>

#include <chrono>

#include <imgui.h>

#include "harness.hpp"

namespace {

using namespace std::chrono_literals;

const params::Field& combination_category() {
    for (const params::Field& field : params::object("combi").fields)
        if (field.name == "Category" && field.section == "COMBI COMMON") return field;
    throw std::runtime_error("no Category");
}

TEST(Combinations, SwitchedToGotFromTheInstrumentEditedAndUndone) {
    harness::Options options;
    options.demo = true;
    harness::Ui ui(options);
    app::App& app = ui.app();
    ASSERT_TRUE(ui.frames_until([&] { return app.model.connection().has_value(); }, 30s)) << app.model.status();

    ui.click("Combinations");
    EXPECT_EQ(app.shown_kind, sysex::kCombinationObject.kind);
    EXPECT_NE(ui.find("Get bank A")->hover_text.find("Read all 128 Combinations of this bank"), std::string::npos);
    // Combinations have banks A-D only.
    EXPECT_TRUE(ui.item_exists("D"));
    EXPECT_FALSE(ui.item_exists("E"));

    ui.click("Get bank A");
    ASSERT_TRUE(ui.frames_until([&] { return app.model.status().starts_with("Read 128 of"); }, 120s))
        << app.model.status();
    EXPECT_EQ(app.model.status(), "Read 128 of 128 Combinations.");
    const size_t a001 = model::slot_at(sysex::kCombinationObject, 0, 1);
    ASSERT_TRUE(app.model.program_at(a001));
    EXPECT_EQ(app.model.program_at(a001)->name(), "Combination A001");
    EXPECT_EQ(app.model.program_at(a001)->data.size(), sysex::kCombinationObject.size);
    // No Program was read.
    EXPECT_EQ(app.model.library().occupied(), 0u);

    ui.click("A001");
    ASSERT_EQ(app.model.selection(), app::Selection::stored(0, 1, sysex::kCombinationObject.kind));
    ui.frame(2);
    // The pages are the Combination's.
    EXPECT_TRUE(ui.item_exists("TIMBRES"));
    EXPECT_FALSE(ui.item_exists("OSC 1"));

    const params::Field& category = combination_category();
    const std::vector<uint8_t> before = app.model.program_at(a001)->data;
    const int64_t changed = category.get(before) == 3 ? 4 : 3;
    // Ctrl+click types into a number field; what is typed is set when Enter takes it.
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = true;
    ui.click("Category");
    io.KeyCtrl = false;
    for (int key : {ImGuiKey_A, ImGuiKey_Backspace}) {
        io.KeyCtrl = key == ImGuiKey_A;
        io.KeysDown[key] = true;
        ui.frame();
        io.KeysDown[key] = false;
        io.KeyCtrl = false;
    }
    io.AddInputCharactersUTF8(std::to_string(changed).c_str());
    ui.frame();
    io.KeysDown[ImGuiKey_Enter] = true;
    ui.frame();
    io.KeysDown[ImGuiKey_Enter] = false;
    ui.frame(2);
    EXPECT_EQ(category.get(app.model.program_at(a001)->data), changed);
    EXPECT_TRUE(app.model.unsaved(a001));
    EXPECT_NE(app.model.undo_text().find("(Combination A001)"), std::string::npos) << app.model.undo_text();

    ui.click("Undo");
    EXPECT_EQ(app.model.program_at(a001)->data, before);
    EXPECT_FALSE(app.model.unsaved(a001));

    // Compared with the next Combination, over the Combination's pages.
    ui.click("Compare\u2026");
    ASSERT_TRUE(app.compare_view.with);
    EXPECT_EQ(app.compare_view.with->slot, a001 + 1);
    EXPECT_EQ(ui.find("##compare_with")->text, "Stored Combination");
    EXPECT_EQ(ui.find("##compare_bank")->text, "A");
    EXPECT_TRUE(ui.item_exists("All pages"));

    // The choice of list is kept in the settings.
    app::Settings settings;
    app.save(settings);
    EXPECT_EQ(settings["list"], "combinations");
}

}  // namespace
