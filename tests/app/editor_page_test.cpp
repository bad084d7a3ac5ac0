// The editor page in the headless window: edits, Revert, the name field, tabs and live sends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "harness.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"
#include "app/theme.hpp"
#include "app/unchecked_mark.hpp"
#include "layout/editor_layout.hpp"
#include "common/ascii.hpp"
#include "params/display.hpp"
#include "params/map.hpp"
#include "sysex/sysex.hpp"

namespace {

using namespace std::chrono_literals;

// A row of the drum track's EQ, the first Track EQ a search for "track eq" shows.
const params::Field& drum_eq_field(std::string_view name) {
    for (const params::Field& f : params::object("program").fields)
        if (f.name == name && f.section == "DRUM TRACK PROG TIMBRE" && f.sub == "TRACK EQ") return f;
    throw std::runtime_error("no drum track EQ field " + std::string(name));
}

const params::Field& program_field(std::string_view name) {
    for (const params::Field& f : params::object("program").fields)
        if (f.name == name && f.section == "ARPEGGIATOR") return f;
    throw std::runtime_error("no arpeggiator field " + std::string(name));
}

size_t send_jobs(const std::vector<midi::Job>& jobs) {
    return std::count_if(jobs.begin(), jobs.end(),
                         [](const midi::Job& j) { return std::holds_alternative<midi::job::Send>(j); });
}

class EditorPage : public ::testing::Test {
protected:
    void SetUp() override {
        library::Program program;
        program.data.assign(1788, 0);
        program.origin = "bank.syx";
        program.set_name("Init Program");
        velocity.set(program.data, 64);
        original = program.data;
        programs::read_into(ui.app().model, 0, program);
        ui.app().model.handle(model::request::Select{app::Selection::stored(0, 0)});
        ui.app().model.handle(model::request::ShowPage{4});  // ARPEGGIATOR
        ui.app().model.handle(model::request::SetLive{true});
        ui.frame(3);  // panels find their places in the first frames
        ui.take_jobs();  // the start-up Connect
    }

    const library::Program& program() { return *ui.app().model.library().slots[0]; }
    int64_t velocity_value() { return velocity.get(ui.app().model.selected_program()->data); }

    ImVec2 centre(std::string_view label) {
        const ui::Item* item = ui.find(label);
        EXPECT_NE(item, nullptr) << label;
        if (!item) return ImVec2(-1000, -1000);
        return ImVec2((item->min.x + item->max.x) / 2, (item->min.y + item->max.y) / 2);
    }
    // Presses the widget and drags it right, one step per frame, the clock moving on each time.
    void drag(std::string_view label, float dx, int steps, app::Clock::duration per_step = 0ms) {
        ImGuiIO& io = ImGui::GetIO();
        const ImVec2 start = centre(label);
        io.MousePos = start;
        io.MouseDown[0] = true;
        ui.frame();
        for (int i = 1; i <= steps; i++) {
            ui.clock += per_step;
            io.MousePos = ImVec2(start.x + dx * i / steps, start.y);
            ui.frame();
        }
        io.MouseDown[0] = false;
        ui.frame();
    }
    // Double-clicks the drag field, which then takes typed text.
    void start_typing(std::string_view label) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = centre(label);
        for (bool down : {true, false, true, false}) {
            io.MouseDown[0] = down;
            ui.frame();
        }
    }
    // Double-clicks the drag field, types the text and clicks elsewhere.
    void type_value(std::string_view label, const char* text) {
        start_typing(label);
        ImGui::GetIO().AddInputCharactersUTF8(text);
        ui.frame();
        ui.click("Init Program");  // leaves the text for the name field; nothing typed there
        ui.move_pointer_away();
    }

    // Types the text into the focused field one character per frame, as a person does.
    void type_keys(std::string_view text) {
        for (size_t i = 0; i < text.size();) {
            size_t length = 1;
            while (i + length < text.size() && (text[i + length] & 0xC0) == 0x80) length++;
            ImGui::GetIO().AddInputCharactersUTF8(std::string(text.substr(i, length)).c_str());
            ui.frame();
            i += length;
        }
    }
    void press_enter() { press(ImGuiKey_Enter); }
    void press(ImGuiKey key) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[key] = true;
        ui.frame();
        io.KeysDown[key] = false;
        ui.frame();
    }

    harness::Ui ui;
    const params::Field& velocity = program_field("Velocity");
    std::vector<uint8_t> original;
};

TEST_F(EditorPage, DragAndTypedValueEditTheStoredProgramAndOfferRevert) {
    EXPECT_FALSE(ui.item_exists("Revert"));
    drag("Velocity", 60, 6);
    EXPECT_GT(velocity_value(), 64);
    EXPECT_TRUE(ui.app().model.edited(0));
    ui.frame();
    EXPECT_TRUE(ui.item_exists("Revert"));
    EXPECT_EQ(ui.hover("Revert"), "Back to this Program as it was read.");

    type_value("Velocity", "+12");
    EXPECT_EQ(velocity_value(), 12);
    // Revert goes back past both changes, to the bytes from before the first.
    ui.click("Revert");
    EXPECT_EQ(program().data, original);
}

TEST_F(EditorPage, RevertRestoresTheBytesAndSendsNothing) {
    ui.app().model.apply(midi::event::Connected{"M50 in", "M50 out"});
    drag("Velocity", 60, 6);
    ASSERT_NE(program().data, original);
    // The drag's live send goes out before Revert.
    ui.clock += 1s;
    ui.frame();
    ui.take_jobs();

    ui.click("Revert");
    EXPECT_EQ(program().data, original);
    EXPECT_FALSE(ui.app().model.edited(0));
    ui.frame();
    EXPECT_FALSE(ui.item_exists("Revert"));
    EXPECT_FALSE(ui.app().model.live_due());
    ui.clock += 1s;
    ui.frame();
    EXPECT_EQ(send_jobs(ui.take_jobs()), 0u);
}

TEST_F(EditorPage, NameTypedKeyByKeyKeepsItsSpacesAndLosesATrailingOneOnceLeft) {
    ui.type("##name", "");
    type_keys("Soft Pad");
    EXPECT_EQ(ui.find("##name")->text, "Soft Pad");
    EXPECT_EQ(program().name(), "Soft Pad");
    EXPECT_TRUE(ui.app().model.edited(0));
    EXPECT_TRUE(ui.item_exists("Revert"));

    type_keys(" ");
    EXPECT_EQ(ui.find("##name")->text, "Soft Pad ");
    EXPECT_EQ(program().name(), "Soft Pad");

    press_enter();  // leaves the field
    ui.frame();
    EXPECT_EQ(ui.find("##name")->text, "Soft Pad");
    EXPECT_EQ(program().name(), "Soft Pad");
}

TEST_F(EditorPage, NameKeepsTwentyFourPrintableCharacters) {
    ui.type("##name", "");
    type_keys("Pad\u00E9\t 1234567890123456789012345");
    EXPECT_EQ(ui.find("##name")->text, "Pad 12345678901234567890");
    EXPECT_EQ(program().name(), "Pad 12345678901234567890");
}

TEST_F(EditorPage, ChoosingAnotherProgramEndsTheNameEdit) {
    library::Program other = program();
    other.set_name("Other");
    programs::read_into(ui.app().model, 1, other);
    ui.type("##name", "");
    type_keys("Soft ");
    ui.app().model.handle(model::request::Select{app::Selection::stored(0, 1)});
    ui.frame();
    EXPECT_EQ(ui.find("##name")->text, "Other");
    type_keys("X");
    EXPECT_EQ(ui.app().model.library().slots[1]->name(), "Other");
    EXPECT_FALSE(ui.app().model.edited(1));
    EXPECT_EQ(program().name(), "Soft");
}

TEST_F(EditorPage, AProgramReadFromTheM50EndsTheNameEditOfTheOneItReplaces) {
    library::Program fresh = program();
    fresh.set_name("From M50");
    ui.type("##name", "");
    type_keys("Soft ");
    ui.post(midi::event::DumpReceived{sysex::Dump{fresh.data, true, 0, 0, 0, 0}});
    ui.frame();
    EXPECT_EQ(ui.find("##name")->text, "From M50");
    type_keys("X");
    EXPECT_EQ(program().name(), "From M50");
    EXPECT_FALSE(ui.app().model.edited(0));
}

TEST_F(EditorPage, NameEditWhileLiveIsSentOnce) {
    ui.app().model.apply(midi::event::Connected{"M50 in", "M50 out"});
    ui.type("##name", "");
    type_keys("Bass");
    ASSERT_TRUE(ui.app().model.live_due());
    ui.clock += 1s;
    ui.frame();
    EXPECT_EQ(send_jobs(ui.take_jobs()), 1u);
}

TEST_F(EditorPage, EditBufferNeverOffersRevert) {
    programs::read_into(ui.app().model, model::kEditBufferSlot, program());
    ui.app().model.handle(model::request::Select{app::Selection::edit_buffer()});
    ui.frame();
    EXPECT_TRUE(ui.item_exists("EDIT BUFFER"));
    drag("Velocity", 60, 6);
    EXPECT_TRUE(ui.app().model.edited(model::kEditBufferSlot));
    EXPECT_GT(velocity.get(ui.app().model.edit_buffer()->data), 64);
    EXPECT_EQ(program().data, original);  // the stored slot is not the one edited
    EXPECT_FALSE(ui.app().model.edited(0));
    ui.frame();
    EXPECT_FALSE(ui.item_exists("Revert"));
}

TEST_F(EditorPage, BurstOfChangesWhileLiveGivesOneSendAfterTheLast) {
    ui.app().model.apply(midi::event::Connected{"M50 in", "M50 out"});
    const app::Clock::time_point start = ui.clock;
    drag("Velocity", 50, 5, 20ms);  // five changes, 20 ms apart
    EXPECT_GT(velocity_value(), 64);
    ASSERT_TRUE(ui.app().model.live_due());
    EXPECT_EQ(*ui.app().model.live_due(), start + 100ms + 140ms);
    EXPECT_EQ(send_jobs(ui.take_jobs()), 0u);

    ui.clock = start + 239ms;
    ui.frame();
    EXPECT_EQ(send_jobs(ui.take_jobs()), 0u);
    ui.clock = start + 240ms;
    ui.frame();
    EXPECT_EQ(send_jobs(ui.take_jobs()), 1u);
    ui.clock += 1s;
    ui.frame();
    EXPECT_EQ(send_jobs(ui.take_jobs()), 0u);
}

TEST_F(EditorPage, NothingIsScheduledWhileNotConnected) {
    drag("Velocity", 50, 5, 20ms);
    EXPECT_NE(velocity_value(), 64);
    EXPECT_FALSE(ui.app().model.live_due());
    ui.clock += 1s;
    ui.frame();
    EXPECT_EQ(send_jobs(ui.take_jobs()), 0u);
}

TEST_F(EditorPage, TabsShowTheSelectedPageOnlyWithoutSearch) {
    EXPECT_EQ(ui.find("ARPEGGIATOR")->colour, app::colour::text_on_accent);
    EXPECT_EQ(ui.find("COMMON")->colour, app::colour::text_bright);

    ui.type("##find", "attack");
    ui.frame();
    EXPECT_EQ(ui.find("ARPEGGIATOR")->colour, app::colour::text_bright);
    EXPECT_TRUE(ui.item_exists("OSC 1 \u00B7 AMP EG"));

    ui.click("OSC 2");
    EXPECT_EQ(ui.app().model.page(), 2u);
    EXPECT_TRUE(ui.app().parameter_search.empty());
    ui.frame();
    EXPECT_EQ(ui.find("OSC 2")->colour, app::colour::text_on_accent);
    EXPECT_TRUE(ui.item_exists("OSC 2 \u00B7 MULTISAMPLE 1"));
}

// OSC 2's page reads like OSC 1's, and its widgets write OSC 2's bytes.
TEST_F(EditorPage, Osc2PageHasOsc1sGroupsAndEditsOsc2) {
    ui.app().model.handle(model::request::ShowPage{2});
    ImGui::GetIO().DisplaySize = ImVec2(1440, 2400);  // every group of the page in sight
    ui.frame(2);
    for (const char* title : {"OSC 2 \u00B7 MULTISAMPLE 1", "OSC 2 \u00B7 MULTISAMPLE 2",
                              "OSC 2 \u00B7 VELOCITY CONTROL MS 1", "OSC 2 \u00B7 LFO 1"})
        EXPECT_TRUE(ui.item_exists(title)) << title;
    EXPECT_FALSE(ui.item_exists("PCM OSC 2 STORAGE"));

    const std::vector<layout::ParamGroup> groups = layout::gather_groups(params::object("program").fields, 2, "");
    ASSERT_FALSE(groups.empty());
    const layout::ParamGroup& first = groups.front();
    size_t row = 0;
    while (row < first.fields.size() && (first.fields[row]->kind != params::Kind::Number || first.fields[row]->max < 5))
        row++;
    ASSERT_LT(row, first.fields.size());
    const params::Field& field = *first.fields[row];
    type_value(first.labels[row], "5");
    EXPECT_EQ(field.get(program().data), 5) << first.labels[row];
    // OSC 1's row, 392 bytes before, is untouched.
    const std::vector<uint8_t>& data = program().data;
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + field.off, original.begin()));
}

TEST_F(EditorPage, OnlyVisibleRowsAreDrawn) {
    ui.app().model.handle(model::request::ShowPage{2});  // 303 rows in 23 groups
    ui.frame();
    const size_t drawn = ui.items(ui::Kind::TextField).size() + ui.items(ui::Kind::Combo).size();
    EXPECT_GT(drawn, 10u);
    EXPECT_LT(drawn, 80u);
}

TEST_F(EditorPage, TypedValueBeyondTheEndIsClampedAndTheFieldSaysSo) {
    type_value("Velocity", "300");
    EXPECT_EQ(velocity_value(), 127);
    const ui::Item* note = ui.find("##typed note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "Clamped to 127");
    // Shown by the field it concerns.
    const ui::Item* field = ui.find("Velocity");
    EXPECT_NEAR(note->min.x, field->min.x, 20.0f);
    EXPECT_GT(note->min.y, field->max.y);

    type_value("Velocity", "key");
    EXPECT_EQ(velocity_value(), 128);
    EXPECT_EQ(ui.find("##typed note"), nullptr);
}

TEST_F(EditorPage, UnreadableTextLeavesTheValueAndSaysWhy) {
    type_value("Velocity", "fast");
    EXPECT_EQ(velocity_value(), 64);
    EXPECT_FALSE(ui.app().model.edited(0));
    const ui::Item* note = ui.find("##typed note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "\u201cfast\u201d is not a value here. Type 1 \u2026 127, Key, Step.");
}

// Typed text is the field's own until it is confirmed (Enter, Tab, leaving the field), and
// then taken only if it reads as a value: a rejected text leaves the value and Undo alone.
TEST_F(EditorPage, TypedTextIsTakenWhenConfirmedAndOnlyIfItIsAValue) {
    const params::Field& mid_freq = drum_eq_field("MidFreq");
    const params::Field& trim = drum_eq_field("Trim");
    ui.app().parameter_search = "track eq";
    enum class Confirm { Enter, Tab, Leave, Escape };
    struct Case {
        const char* label;
        const char* text;
        Confirm confirm;
        int64_t mid_freq, trim;
        const char* step;  // the step of Undo it makes, or none
    };
    const Case cases[] = {
        {"MidFreq", "1.2 kHz", Confirm::Enter, 17, 20, "MidFreq 9 \u2192 17 (A001)"},
        {"Trim", "50%", Confirm::Enter, 9, 20, nullptr},
        {"Trim", "55", Confirm::Tab, 9, 55, "Trim 20 \u2192 55 (A001)"},
        {"MidFreq", "1200 Hz", Confirm::Leave, 17, 20, "MidFreq 9 \u2192 17 (A001)"},
        {"Trim", "55", Confirm::Escape, 9, 20, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " \"" + c.text + "\"");
        library::Program fresh = program();
        mid_freq.set(fresh.data, 9);
        trim.set(fresh.data, 20);
        programs::read_into(ui.app().model, 1, fresh);
        ui.app().model.handle(model::request::Select{app::Selection::stored(0, 1)});
        ui.frame(3);
        const library::Program& typed_into = *ui.app().model.library().slots[1];
        const std::string undo_before = ui.app().model.undo_text();

        start_typing(c.label);
        type_keys(c.text);
        EXPECT_EQ(mid_freq.get(typed_into.data), 9) << "nothing is taken while typing";
        EXPECT_EQ(trim.get(typed_into.data), 20) << "nothing is taken while typing";
        switch (c.confirm) {
            case Confirm::Enter: press(ImGuiKey_Enter); break;
            case Confirm::Tab: press(ImGuiKey_Tab); break;
            case Confirm::Escape: press(ImGuiKey_Escape); break;
            case Confirm::Leave: ui.click("Init Program"); break;
        }
        EXPECT_EQ(mid_freq.get(typed_into.data), c.mid_freq);
        EXPECT_EQ(trim.get(typed_into.data), c.trim);
        ui.click("Init Program");  // leaves whatever field has the keys now: nothing more changes
        ui.move_pointer_away();
        EXPECT_EQ(mid_freq.get(typed_into.data), c.mid_freq);
        EXPECT_EQ(trim.get(typed_into.data), c.trim);
        if (c.step) {
            EXPECT_THAT(ui.app().model.undo_text(), ::testing::EndsWith(c.step));
            ui.app().model.handle(model::request::Undo{});
            EXPECT_EQ(ui.app().model.undo_text(), undo_before) << "one step";
        } else {
            EXPECT_EQ(ui.app().model.undo_text(), undo_before);
        }
    }
}

TEST_F(EditorPage, CtrlWheelStepsTheValueUnderThePointerAsOneUndoableChange) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = centre("Velocity");
    ui.frame();
    io.KeyCtrl = true;
    io.MouseWheel = 1.0f;
    ui.frame();
    io.MouseWheel = 0.0f;
    io.KeyCtrl = false;
    ui.frame();
    EXPECT_EQ(velocity_value(), 65);
    ui.app().model.handle(model::request::Undo{});
    EXPECT_EQ(velocity_value(), 64);

    io.KeyCtrl = true;
    io.MouseWheel = -1.0f;
    ui.frame();
    io.MouseWheel = 0.0f;
    io.KeyCtrl = false;
    ui.frame();
    EXPECT_EQ(velocity_value(), 63);
}

TEST_F(EditorPage, PlainWheelScrollsThePageAndLeavesValuesAlone) {
    ui.app().model.handle(model::request::ShowPage{2});  // taller than the window
    ui.frame(2);
    // Where the value fields are: the page moved when they did.
    const auto value_fields = [&] {
        std::vector<std::pair<std::string, float>> places;
        for (const ui::Item* item : ui.items(ui::Kind::TextField))
            if (!item->label.starts_with("##")) places.emplace_back(item->label, item->min.y);
        return places;
    };
    const std::vector<std::pair<std::string, float>> before = value_fields();
    ASSERT_FALSE(before.empty());
    const ui::Item* first = ui.find(before.front().first);
    const std::vector<uint8_t> data = program().data;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2((first->min.x + first->max.x) / 2, (first->min.y + first->max.y) / 2);
    ui.frame();
    io.MouseWheel = -1.0f;
    ui.frame();
    io.MouseWheel = 0.0f;
    ui.frame(2);
    EXPECT_EQ(program().data, data);
    EXPECT_NE(value_fields(), before);
}

TEST_F(EditorPage, ShiftWhileDraggingGivesFineSteps) {
    drag("Velocity", 60, 6);
    const int64_t coarse = velocity_value() - 64;
    ui.app().model.handle(model::request::Undo{});
    ASSERT_EQ(velocity_value(), 64);
    ui.frame(30);  // half a second: the next press is not a double click
    ImGui::GetIO().KeyShift = true;
    drag("Velocity", 60, 6);
    ImGui::GetIO().KeyShift = false;
    const int64_t fine = velocity_value() - 64;
    EXPECT_GT(fine, 0);
    EXPECT_LE(fine * 5, coarse);
}

TEST_F(EditorPage, HoverTextsGiveTheWholeLabelAndTheValuesAsTheM50ShowsThem) {
    EXPECT_EQ(ui.hover("Velocity"), "Velocity\n1 \u2026 127, Key, Step");
    EXPECT_EQ(ui.hover("##label Velocity"), "Velocity\n1 \u2026 127, Key, Step");

    size_t labels = 0;
    for (unsigned page = 0; page < layout::editor_pages.size(); page++) {
        ui.app().model.handle(model::request::ShowPage{page});
        ui.frame(2);
        for (const ui::Item* item : ui.items(ui::Kind::Label)) {
            if (!item->label.starts_with("##label ")) continue;
            labels++;
            // The whole label, however narrow its column, then no transcription notation.
            EXPECT_TRUE(item->hover_text.starts_with(item->text + "\n")) << item->hover_text;
            EXPECT_EQ(item->hover_text.find("~~"), std::string::npos) << item->hover_text;
            EXPECT_EQ(item->hover_text.find(", 1:"), std::string::npos) << item->hover_text;
        }
    }
    EXPECT_GT(labels, 50u);
}

TEST_F(EditorPage, EffectTypeIsPickedByNameFromASearchedList) {
    ui.app().model.handle(model::request::ShowPage{3});  // EFFECTS
    ui.frame(2);
    const params::Field& type = *std::find_if(
        params::object("program").fields.begin(), params::object("program").fields.end(),
        [](const params::Field& f) { return f.name == "Effect Type" && f.section == "INSERT EFFECT 1"; });
    const ui::Item* picker = nullptr;
    for (const ui::Item* item : ui.items(ui::Kind::Combo))
        if (item->text == params::effect_name(0)) picker = item;
    ASSERT_NE(picker, nullptr);
    const std::string label = picker->label;
    EXPECT_EQ(ui.find("##effect note")->text,
              "Each effect's own parameters are not shown yet: Korg's tables of them could not be read.");
    const std::vector<std::string> texts = ui.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), ui.find("##effect note")->text), 1);

    ui.click(label);
    // The search field has the keys: typing narrows the list to the chorus types.
    ImGui::GetIO().AddInputCharactersUTF8("chor");
    ui.frame(2);
    std::vector<std::string> found;
    for (const ui::Item* entry : ui.items(ui::Kind::Entry)) found.push_back(entry->text);
    ASSERT_GE(found.size(), 2u);
    for (const std::string& name : found) EXPECT_NE(common::ascii::lower(name).find("chor"), std::string::npos) << name;

    // Enter takes the first one found, as one undoable change.
    press_enter();
    ui.frame();
    EXPECT_EQ(params::effect_name(type.get(program().data)), found.front());
    EXPECT_EQ(ui.app().model.undo_text().find("Undo: "), 0u);

    // A click on an entry of the whole list.
    ui.choose(label, params::effect_name(1));
    EXPECT_EQ(type.get(program().data), 1);
}

TEST_F(EditorPage, CategoriesStayNumbersWhileTheLibraryHoldsNoGlobal) {
    ui.app().model.handle(model::request::ShowPage{0});  // COMMON
    ui.frame(2);
    ASSERT_NE(ui.find("Category"), nullptr);
    EXPECT_EQ(ui.find("Category")->kind, ui::Kind::TextField);
    EXPECT_EQ(ui.find("Category")->text, "0");
}

}  // namespace

namespace {

// Where the page's first group's title is, or nothing when it is out of sight.
std::optional<float> title_top(const harness::Ui& ui, unsigned page) {
    const std::string title = layout::gather_groups(params::object("program").fields, page, "").front().title;
    const ui::Item* item = ui.find(title);
    if (!item) return std::nullopt;
    return item->min.y;
}

}  // namespace

TEST(EditorPageScroll, AnotherPageStartsAtItsTop) {
    harness::Ui ui(harness::Options::with_display(ImVec2(1440, 600)));  // OSC 1 is taller than that
    programs::read_into(ui.app().model, 0, programs::program("First"));
    ui.app().model.handle(model::request::Select{app::Selection::stored(0, 0)});
    ui.app().model.handle(model::request::ShowPage{1});
    ui.frame(3);
    const std::optional<float> top = title_top(ui, 1);
    ASSERT_TRUE(top);

    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(900, 400);  // over the groups
    io.MouseWheel = -20.0f;
    ui.frame();
    io.MouseWheel = 0.0f;
    ui.frame();
    ASSERT_FALSE(title_top(ui, 1)) << "the page scrolled down";

    for (unsigned page : {2u, 1u}) {
        ui.key('1' + static_cast<int>(page), true);
        EXPECT_EQ(title_top(ui, page), top) << page;
    }
}

// Every row drawn on the effects page carries the mark exactly when its field is unchecked;
// the mark and the row's label say why.
TEST(UncheckedMark, MarksTheRowsNotYetCheckedAndSaysSo) {
    harness::Ui ui(harness::Options::with_display(ImVec2(1440, 1400)));
    programs::read_into(ui.app().model, 0, programs::program("First"));
    ui.app().model.handle(model::request::Select{app::Selection::stored(0, 0)});
    const unsigned page = *layout::page_of("INSERT EFFECT 1");
    ui.app().model.handle(model::request::ShowPage{page});
    ui.frame(3);
    // A label's rows are all unchecked or all checked on this page.
    std::map<std::string, bool> unchecked;
    for (const layout::ParamGroup& group : layout::gather_groups(params::object("program").fields, page, ""))
        for (size_t i = 0; i < group.fields.size(); i++) {
            const auto [at, added] = unchecked.emplace(group.labels[i], group.fields[i]->unchecked);
            ASSERT_TRUE(added || at->second == group.fields[i]->unchecked) << group.labels[i];
        }
    size_t marked = 0, plain = 0;
    for (const auto& [label, expected] : unchecked) {
        if (!ui.item_exists("##label " + label)) continue;  // not drawn
        EXPECT_EQ(ui.item_exists("##unchecked " + label), expected) << label;
        (expected ? marked : plain)++;
    }
    EXPECT_GT(marked, 0u);
    EXPECT_GT(plain, 0u);
    ASSERT_TRUE(unchecked.at("Chain Level"));
    EXPECT_EQ(ui.hover("##unchecked Chain Level"), app::kUncheckedNote);
    const std::string label_hover = ui.hover("##label Chain Level");
    EXPECT_TRUE(label_hover.starts_with("Chain Level\n")) << label_hover;
    EXPECT_TRUE(label_hover.ends_with(app::kUncheckedNote)) << label_hover;
    EXPECT_EQ(ui.hover("##label Chain").find(app::kUncheckedNote), std::string::npos);
}
