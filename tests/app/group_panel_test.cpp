// The widgets of a group panel, driven through a headless toolkit context.
#include "app/group_panel.hpp"

#include "app/widgets.hpp"
#include "headless_context.hpp"
#include "library/category_names.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

namespace app {
namespace {

// A number held in the one byte at `off`, up to its top bit. Tests that need a named value, a
// choice list or only part of the byte change the returned field before using it.
params::Field number_field(std::string_view name, uint32_t off, int64_t min, int64_t max) {
    params::Field f;
    f.off = off;
    f.bytes = 1;
    f.hi = 7;
    f.name = name;
    f.section = "ARPEGGIATOR";
    f.kind = params::Kind::Number;
    f.min = min;
    f.max = max;
    return f;
}

// Looks up a real Program field by name within one section. It throws when there is none, so a
// test stops with the field's name instead of going on with a wrong field.
const params::Field& field_of(std::string_view name) {
    for (const params::Field& field : params::object("program").fields)
        if (field.name == name && field.section == "PROGRAM COMMON") return field;
    throw std::runtime_error("no field " + std::string(name));
}

// One window over the whole display; the panel is drawn at its top left corner.
class Panel : public ::testing::Test {
protected:
    // Runs for each test, so the fields start from zeroed data. The context is a member and exists
    // by now, which setting the style needs.
    void SetUp() override {
        ImGui::GetStyle().ItemSpacing = ImVec2(12, 12);
        data.assign(1788, 0);
    }

    // One frame; returns whether the panel reported a change.
    bool frame(const layout::ParamGroup& group) {
        bool changed = false;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        // Taken before the panel is drawn, as drawing moves the cursor. `widget` builds on it, so
        // a test draws one frame before it aims the mouse.
        top_left = ImGui::GetCursorScreenPos();
        group_panel(group, data, changed);
        ImGui::End();
        ImGui::Render();
        return changed;
    }
    // The centre of the widget of row `row` of a group without curve or note.
    ImVec2 widget(size_t row) const {
        // Rows are a frame height plus 4 apart. With a frame height of 20, the centre of row 0 is
        // 10 below the top of the rows and that of row 2 is 2 * 24 + 10 = 58 below it.
        const float frame_height = ImGui::GetFrameHeight();
        const float header = std::max(14.0f, ImGui::GetTextLineHeight());
        return ImVec2(top_left.x + 10 + 136 + 10 + 75,
                      top_left.y + 10 + header + 12 + row * (frame_height + 4) + frame_height / 2);
    }
    // Only sets the input state; the toolkit acts on it in the next frame, so each call is
    // followed by `frame`.
    void mouse(ImVec2 pos, bool down) {
        ImGui::GetIO().MousePos = pos;
        ImGui::GetIO().MouseDown[0] = down;
    }
    // The group keeps pointers, so the fields passed in must outlive it.
    layout::ParamGroup group_of(std::vector<const params::Field*> fields) {
        return {"ARPEGGIATOR", {120, 214, 150}, std::move(fields), {}};
    }
    // Double-clicks the widget and types the text; returns whether any frame changed something.
    bool type_into(const layout::ParamGroup& group, size_t row, const char* text) {
        bool changed = false;
        // Press, release, press, release, one state per frame: the toolkit compares frames, so two
        // changes within one frame would go unnoticed.
        for (bool down : {true, false, true, false}) {
            mouse(widget(row), down);
            changed |= frame(group);
        }
        ImGui::GetIO().AddInputCharactersUTF8(text);
        changed |= frame(group);
        // Far below the rows but still inside the 800 by 2000 display. The change may be reported
        // in any of these frames, so all the results are joined.
        mouse(ImVec2(700, 1900), true);  // click elsewhere to leave the text
        changed |= frame(group);
        mouse(ImVec2(700, 1900), false);
        changed |= frame(group);
        return changed;
    }
    // Presses the widget and drags it by dx points, a few points per frame.
    bool drag(const layout::ParamGroup& group, size_t row, float dx, int steps = 20) {
        const ImVec2 start = widget(row);
        mouse(start, true);
        bool changed = frame(group);
        for (int i = 1; i <= steps; i++) {
            // `dx` is a float, so the division keeps fractions: 400 over 20 steps moves 20 points
            // a frame, and the last step lands exactly on `dx`.
            mouse(ImVec2(start.x + dx * i / steps, start.y), true);
            changed |= frame(group);
        }
        mouse(ImVec2(start.x + dx, start.y), false);
        changed |= frame(group);
        return changed;
    }

    HeadlessContext context{ImVec2(800, 2000)};
    std::vector<uint8_t> data;
    ImVec2 top_left;
};

TEST_F(Panel, TypedTextTakesItsFirstNumberWithinTheRange) {
    const params::Field gain = number_field("Gain", 10, 0, 127);
    const layout::ParamGroup group = group_of({&gain});
    frame(group);

    data[10] = 3;
    // A typed sign belongs to the number and is no step from the old value: 3 becomes 12, not 15.
    EXPECT_TRUE(type_into(group, 0, "+12"));
    EXPECT_EQ(data[10], 12);

    // Text without a number leaves the value as it was and reports no change.
    EXPECT_FALSE(type_into(group, 0, "abc"));
    EXPECT_EQ(data[10], 12);

    data[10] = 3;
    // -5 is below the minimum, so 0 is written, which is still a change from 3.
    EXPECT_TRUE(type_into(group, 0, "-5"));
    EXPECT_EQ(data[10], 0);
}

TEST_F(Panel, DraggingStopsAtTheLastNamedValue) {
    params::Field velocity = number_field("Velocity", 20, 1, 129);
    static constexpr params::ValueName kKeyStep[] = {{128, "Key"}, {129, "Step"}};
    velocity.extra = kKeyStep;
    const layout::ParamGroup group = group_of({&velocity});
    // Nine below the maximum, so a drag of 400 points would run far past 129 if nothing stopped
    // it.
    data[20] = 120;
    frame(group);
    EXPECT_TRUE(drag(group, 0, 400));
    EXPECT_EQ(data[20], 129);
    EXPECT_EQ(velocity.format(data[20]), "Step");
}

TEST_F(Panel, UndocumentedValueIsShownAndAnyChangeWritesAtMostMax) {
    const params::Field level = number_field("Level", 30, 0, 127);
    const layout::ParamGroup group = group_of({&level});
    data[30] = 200;
    EXPECT_FALSE(frame(group));
    EXPECT_EQ(data[30], 200);  // drawing alone changes nothing
    // One short move to the left. From 200, a value outside the range, the result is brought down
    // to the maximum of 127.
    EXPECT_TRUE(drag(group, 0, -6, 1));
    EXPECT_EQ(data[30], 127);
}

TEST_F(Panel, ChoiceListOffersValuesInOrderAndFieldsSharingAByteStayApart) {
    params::Field patch = number_field("Dkit Patch 1", 40, 0, 12);
    patch.kind = params::Kind::Choice;
    patch.hi = 3;
    static constexpr params::ValueName kPatch[] = {{0, "L/R"},  {1, "IFX1"}, {2, "IFX2"}, {3, "IFX3"},
                                                   {4, "IFX4"}, {5, "IFX5"}, {12, "OFF"}};
    patch.choices = kPatch;
    params::Field toggle = number_field("On/Off", 40, 0, 1);
    toggle.kind = params::Kind::Choice;
    // Bit 6 alone, while the patch takes the low bits up to 3 of the same byte.
    toggle.lo = toggle.hi = 6;
    static constexpr params::ValueName kOnOff[] = {{0, "Off"}, {1, "On"}};
    toggle.choices = kOnOff;
    const layout::ParamGroup group = group_of({&patch, &toggle});
    frame(group);

    // Open the first list; its options lie one below the other, by value. Picking the
    // third gives "IFX2"; "OFF" (12) comes last.
    mouse(widget(0), true);
    frame(group);
    mouse(widget(0), false);
    frame(group);
    frame(group);  // a new popup measures itself in its first frame
    ImGuiWindow* popup = nullptr;
    // Finds the open list by its flags, as the test doesn't know the name the toolkit gave its
    // window.
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (window->Active && (window->Flags & ImGuiWindowFlags_Popup)) popup = window;
    ASSERT_NE(popup, nullptr);
    const float line = ImGui::GetTextLineHeight();
    const float grid_spacing = 4;  // the list opens inside the grid, with its spacing
    // The middle of the third line: two lines with their spacing, then half a line. With a line
    // height of 13 that is 2 * 17 + 6.5 = 40.5 below the first.
    const ImVec2 third(popup->Pos.x + 20, popup->DC.CursorStartPos.y + 2 * (line + grid_spacing) + line / 2);
    mouse(third, true);
    frame(group);
    mouse(third, false);
    // The choice is made when the button is released, so this is the frame that must report the
    // change.
    EXPECT_TRUE(frame(group));
    EXPECT_EQ(data[40] & 0x0F, 2);
    EXPECT_EQ(data[40] & 0x40, 0);  // the other field of the byte is untouched
}

TEST_F(Panel, NumbersTheInstrumentNamesAreChosenByName) {
    const params::Field& category = field_of("Category");
    const params::Field& sub = field_of("Sub Category");
    library::CategoryNames names;
    for (int c = 0; c < 18; c++) names.categories.push_back("Category " + std::to_string(c));
    names.categories[1] = "Pads Of Mine";
    names.subs.assign(18, std::vector<std::string>(8, "Sub"));
    // Only category 1 has this name, at sub category 2; the others say "Sub". Finding it shows
    // that the list was picked by the category's current value.
    names.subs[1][2] = "Warm Pads";
    // Gets the panel's current values besides the field, since the names of a sub category depend
    // on the category chosen.
    const InstrumentNames from_global = [&](const params::Field& field, std::span<const uint8_t> values) {
        return library::category_value_names(names, field, values);
    };
    const layout::ParamGroup group = group_of({&category, &sub});
    const auto draw = [&] {
        std::vector<FieldEdit> edits;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ui::ItemLog log;
        ui::attach_log(&log);
        group_panel(group, data, edits, nullptr, &from_global);
        // The log is a local variable, so it is detached before the lambda returns.
        ui::attach_log(nullptr);
        ImGui::End();
        ImGui::Render();
        return log;
    };
    const auto shown = [](const ui::ItemLog& log, std::string_view label) {
        for (const ui::Item& item : log.items)
            if (item.label == label) return item.text;
        // A text that no widget shows, so a missing label fails the comparison readably.
        return std::string("(none)");
    };
    EXPECT_EQ(shown(draw(), "##Category"), "Category 0");

    category.set(data, 1);
    sub.set(data, 2);
    const ui::ItemLog log = draw();
    EXPECT_EQ(shown(log, "##Category"), "Pads Of Mine");
    EXPECT_EQ(shown(log, "##Sub Category"), "Warm Pads");

    // Without names from the instrument, the numbers.
    std::vector<FieldEdit> edits;
    ImGui::NewFrame();
    ImGui::Begin("page");
    ui::ItemLog plain;
    ui::attach_log(&plain);
    group_panel(group, data, edits);
    ui::attach_log(nullptr);
    ImGui::End();
    ImGui::Render();
    // Without names the item is logged under the plain label, not "##Category", and shows the raw
    // value set above.
    EXPECT_EQ(shown(plain, "Category"), "1");
}

}  // namespace
}  // namespace app
