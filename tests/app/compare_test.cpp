// Comparing two Programs in the headless window: Ctrl+D, B's choice, copying B's values
// into A, hearing A and B, and a group's values copied and pasted from its title's menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/unchecked_mark.hpp"
#include "harness.hpp"
#include "layout/editor_layout.hpp"
#include "library/compare.hpp"
#include "params/map.hpp"
#include "sysex/m50.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"
#include "sysex/device.hpp"

namespace {

using app::Selection;

const layout::ParamGroup& group(std::string_view title) {
    static std::vector<layout::ParamGroup> all;
    if (all.empty())
        for (unsigned p = 0; p < layout::editor_pages.size(); p++)
            for (layout::ParamGroup& g : layout::gather_groups(params::object("program").fields, p, ""))
                all.push_back(std::move(g));
    for (const layout::ParamGroup& g : all)
        if (g.title == title) return g;
    throw std::runtime_error("no group " + std::string(title));
}

const layout::ParamGroup& osc1_amp() { return group("OSC 1 \u00B7 AMP"); }
const params::Field& level() { return *osc1_amp().fields[0]; }
const params::Field& velocity_intensity() { return *osc1_amp().fields[1]; }

// A000 "First" selected; A017 "Seventeen" holds First's data with OSC 1's level and velocity
// intensity changed, and a byte no parameter covers.
struct Window {
    harness::Ui ui{harness::Options::with_display(ImVec2(1440, 1400))};

    Window() {
        programs::read_into(app().model, 0, programs::program("First"));
        library::Program b = programs::program("Seventeen");
        level().set(b.data, 100);
        velocity_intensity().set(b.data, 20);
        b.data[1206] = 0x20;
        programs::read_into(app().model, 17, b);
        app().model.handle(model::request::Select{Selection::stored(0, 0)});
        app().model.handle(model::request::SetLive{false});
        ui.frame(2);
        ui.take_jobs();
    }
    app::App& app() { return ui.app(); }
    const std::vector<uint8_t>& a() { return app().model.library().slots[0]->data; }

    void press(int key, bool ctrl = true) { ui.key(key, ctrl); }
    bool shows(std::string_view text) {
        const std::vector<std::string> texts = ui.texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Compares A with B in slot A017.
    void compare_with_17() {
        press('D');
        ui.choose("##compare_with", "Stored Program");
        ui.choose("##compare_number", "017 Seventeen");
    }
};

const std::string kAmp = "1/OSC 1 \u00B7 AMP";

TEST(Compare, CtrlDComparesWithTheProgramAsReadAndListsWhatDiffers) {
    Window w;
    w.app().model.set_value(level(), 64, "OSC 1 \u00B7 AMP Level");
    w.app().model.end_step();
    w.press('D');
    ASSERT_TRUE(w.app().compare_view.with);
    EXPECT_EQ(w.app().compare_view.with->kind, app::CompareWith::Kind::AsRead);
    EXPECT_EQ(w.ui.find("##compare_with")->text, "A000 as read");
    // Page, group, and the row: label, A's value, B's value.
    for (const std::string& text : {std::string("OSC 1"), std::string("OSC 1 \u00B7 AMP"), std::string("Level"),
                                    level().format(64), level().format(0)})
        EXPECT_TRUE(w.shows(text)) << text;
    EXPECT_FALSE(w.shows("No differences"));
    EXPECT_FALSE(w.ui.item_exists("##find")) << "the editor page is replaced";
    EXPECT_EQ(w.ui.hover("Compare\u2026"),
              "Compare this Program with another slot, the edit buffer, or itself as it was read.\nCtrl+D");
    w.ui.choose("##compare_with", "Stored Program");
    EXPECT_EQ(w.ui.find("##compare_number")->text, "017 Seventeen") << "the next stored Program after A";

    w.ui.click("Close");
    EXPECT_FALSE(w.app().compare_view.with);
    EXPECT_TRUE(w.ui.item_exists("##find"));
    w.press('D');
    w.press(ImGuiKey_Escape, false);
    EXPECT_FALSE(w.app().compare_view.with);
}

TEST(Compare, BIsAnySlotOrTheEditBufferWithNameBytesAndNoDifferences) {
    Window w;
    w.compare_with_17();
    EXPECT_EQ(w.app().compare_view.with->slot, 17u);
    for (const char* text : {"Name", "First", "Seventeen", "byte 1206: 0x00 \u2192 0x20", "Velocity Intensity"})
        EXPECT_TRUE(w.shows(text)) << text;

    programs::read_into(w.app().model, model::kEditBufferSlot, programs::program("First"));
    w.app().model.handle(model::request::Select{Selection::stored(0, 0)});  // the read selected the edit buffer
    w.ui.choose("##compare_with", "Edit buffer");
    EXPECT_TRUE(w.shows("No differences"));

    w.ui.choose("##compare_with", "Stored Program");
    w.ui.choose("##compare_bank", "B");
    EXPECT_TRUE(w.shows("B017 is empty."));
    EXPECT_FALSE(w.ui.is_enabled("Hear B"));
}

TEST(Compare, CopyingARowOrAGroupChangesAAndUndoRestoresIt) {
    Window w;
    w.compare_with_17();
    const std::vector<uint8_t> before = w.a();

    w.ui.click("Copy to A##" + kAmp + "/Level");
    EXPECT_EQ(level().get(w.a()), 100);
    EXPECT_EQ(velocity_intensity().get(w.a()), 0);
    EXPECT_EQ(w.app().model.undo_text(), "Undo: Copy OSC 1 \u00B7 AMP Level from A017 (A000)");
    EXPECT_FALSE(w.ui.item_exists("Copy to A##" + kAmp + "/Level")) << "the list shows what still differs";
    EXPECT_TRUE(w.ui.item_exists("Copy to A##" + kAmp + "/Velocity Intensity"));

    w.press('Z');
    EXPECT_EQ(w.a(), before);
    EXPECT_TRUE(w.ui.item_exists("Copy to A##" + kAmp + "/Level"));
    EXPECT_TRUE(w.app().compare_view.with) << "undo keeps the comparison";

    w.ui.click("Copy group to A##" + kAmp);
    EXPECT_EQ(level().get(w.a()), 100);
    EXPECT_EQ(velocity_intensity().get(w.a()), 20);
    EXPECT_EQ(w.app().model.undo_text(), "Undo: Copy OSC 1 \u00B7 AMP values from A017 (A000)");
    EXPECT_FALSE(w.ui.item_exists("Copy group to A##" + kAmp));
    w.press('Z');
    EXPECT_EQ(w.a(), before);

    w.ui.click("Copy to A##name");
    EXPECT_EQ(w.app().model.library().slots[0]->name(), "Seventeen");
    w.press('Z');
    EXPECT_EQ(w.a(), before);
}

// Each Hear button pressed and let go: with Live on the side is sent, then the test note
// sounds while held; with Live off only the note, on what the edit buffer holds.
TEST(Compare, HearAAndBSendWithLiveAndPlayTheTestNote) {
    using Bytes = std::vector<uint8_t>;
    const Bytes on{0x90, 60, 100}, off{0x80, 60, 0x40};
    struct Case {
        bool live;
        bool connected;
        std::string hover;  // of Hear B
    };
    const Case cases[] = {
        {true, true, "Send B to the M50's edit buffer and play the test note while held. Nothing stored is overwritten."},
        {false, true, "Live is off: B is not sent. Plays the test note while held, with the Program in the M50's edit buffer."},
        {true, false, "Connect the M50 to hear A and B."},
        {false, false, "Connect the M50 to hear A and B."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hover);
        Window w;
        if (c.connected) w.app().model.apply(midi::event::Connected{"M50 In", "M50 Out"});
        w.app().model.handle(model::request::SetLive{c.live});
        w.compare_with_17();
        w.ui.take_jobs();
        EXPECT_EQ(w.ui.is_enabled("Hear A"), c.connected);
        EXPECT_EQ(w.ui.is_enabled("Hear B"), c.connected);
        EXPECT_EQ(w.ui.hover("Hear B"), c.hover);

        w.ui.click("Hear B");
        w.ui.click("Hear A");
        std::vector<Bytes> sent;
        for (const midi::Job& job : w.ui.take_jobs()) {
            const auto* send = std::get_if<midi::job::Send>(&job);
            ASSERT_NE(send, nullptr);
            sent.insert(sent.end(), send->messages.begin(), send->messages.end());
        }
        const Bytes mode = sysex::mode_change(0, sysex::kProgramMode);
        const Bytes b = sysex::edit_buffer_dump(0, w.app().model.library().slots[17]->data, 0);
        const Bytes a = sysex::edit_buffer_dump(0, w.a(), 0);
        const std::vector<Bytes> expected = !c.connected ? std::vector<Bytes>{}
                                            : c.live     ? std::vector<Bytes>{mode, b, on, off, mode, a, on, off}
                                                         : std::vector<Bytes>{on, off, on, off};
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(w.app().model.selection(), Selection::stored(0, 0)) << "hearing B selects nothing";
    }
}

// Every parameter of B at its highest: differences on every page.
TEST(Compare, CountsFiltersByPageAndJumpsToAGroup) {
    Window w;
    library::Program b = *w.app().model.library().slots[17];
    for (const params::Field& field : params::object("program").fields)
        if (field.is_value()) field.set(b.data, field.max);
    programs::read_into(w.app().model, 17, b);
    w.app().model.handle(model::request::Select{Selection::stored(0, 0)});
    w.compare_with_17();
    const library::Comparison comparison = library::compare(w.a(), b.data);
    const size_t count = comparison.values.size() + 1 + comparison.bytes.size();  // and the name
    EXPECT_TRUE(w.shows(std::to_string(count) + " differences"));

    w.ui.choose("##compare_page", "OSC 2");
    EXPECT_FALSE(w.ui.item_exists("Copy to A##name")) << "the name is on no page";
    EXPECT_FALSE(w.ui.item_exists("Copy group to A##" + kAmp));
    EXPECT_TRUE(w.ui.item_exists("Copy group to A##2/OSC 2 \u00B7 AMP"));
    w.ui.choose("##compare_page", "All pages");
    EXPECT_TRUE(w.ui.item_exists("Copy to A##name"));
    EXPECT_TRUE(w.ui.item_exists("Copy group to A##" + kAmp));

    // A group in the middle lies far below; its link scrolls it to the top of the list.
    const std::vector<library::GroupDifferences> groups = library::by_page_and_group(comparison);
    const library::GroupDifferences& last = groups[groups.size() / 2];
    const std::string id = (last.page ? std::to_string(*last.page) : "-") + "/" + last.group;
    const auto top_of = [&] { return w.ui.find("Copy group to A##" + id)->min.y; };
    const float before = top_of();
    EXPECT_GT(before, 1400.0f);
    w.ui.click(last.group + "##jump " + id);
    w.ui.frame();
    const float after = top_of();
    EXPECT_LT(after, before - 500.0f);
    EXPECT_GT(after, 0.0f);
    w.ui.frame(2);
    EXPECT_EQ(top_of(), after) << "scrolled once, then left to the user";
}

// A difference in a row not yet checked against the M50 carries the mark; a checked one does not.
TEST(Compare, UncheckedRowsAreMarked) {
    Window w;
    // The first Chain Level on the effects page, and its label there.
    const auto label_of = [](std::string_view name) {
        for (const layout::ParamGroup& g :
             layout::gather_groups(params::object("program").fields, *layout::page_of("INSERT EFFECT 1"), ""))
            for (size_t i = 0; i < g.fields.size(); i++)
                if (g.fields[i]->name == name) return std::pair{g.fields[i], g.labels[i]};
        throw std::runtime_error("no field " + std::string(name));
    };
    const auto [chain_level, chain_level_label] = label_of("Chain Level");
    ASSERT_TRUE(chain_level->unchecked);
    ASSERT_FALSE(level().unchecked);
    library::Program b = *w.app().model.library().slots[17];
    chain_level->set(b.data, 99);
    programs::read_into(w.app().model, 17, b);
    w.app().model.handle(model::request::Select{Selection::stored(0, 0)});
    w.compare_with_17();
    ASSERT_TRUE(w.shows(chain_level_label));
    EXPECT_EQ(w.ui.hover("##unchecked " + chain_level_label), app::kUncheckedNote);
    ASSERT_TRUE(w.shows("Level"));
    EXPECT_FALSE(w.ui.item_exists("##unchecked Level"));
}

TEST(Compare, NotForASlotWithoutAProgram) {
    Window w;
    w.app().model.handle(model::request::Choose{5, model::PickHow::Only, {}});  // a click on the empty slot's row
    w.press('D');
    EXPECT_FALSE(w.app().compare_view.with);
    EXPECT_FALSE(w.ui.is_enabled("Compare\u2026"));
}

// A group's title menu: "Copy values", then "Paste values" where the layout matches.
TEST(GroupValues, CopiedFromOneOscillatorPastedIntoTheOther) {
    Window w;
    const layout::ParamGroup& osc1 = group("OSC 1 \u00B7 MULTISAMPLE 1");
    const layout::ParamGroup& osc2 = group("OSC 2 \u00B7 MULTISAMPLE 1");
    library::Program first = *w.app().model.library().slots[0];
    for (const params::Field* field : osc1.fields) field->set(first.data, field->max);
    programs::read_into(w.app().model, 0, first);
    w.app().model.apply(midi::event::Connected{"M50 In", "M50 Out"});
    w.app().model.handle(model::request::SetLive{true});
    w.app().model.handle(model::request::ShowPage{1});
    w.ui.frame();

    w.ui.right_click(osc1.title);
    EXPECT_FALSE(w.ui.is_enabled("Paste values"));
    EXPECT_EQ(w.ui.find("Paste values")->hover_text, "Copy a group's values first: right-click its title.");
    w.ui.click("Copy values");
    EXPECT_EQ(w.app().values_clipboard->title, osc1.title);

    w.ui.right_click("OSC 1 \u00B7 VELOCITY CONTROL MS 1");
    EXPECT_FALSE(w.ui.is_enabled("Paste values"));
    EXPECT_EQ(w.ui.find("Paste values")->hover_text,
              "The OSC 1 \u00B7 MULTISAMPLE 1 values fit only the same group, or its twin on the other oscillator.");
    w.ui.move_pointer_away();
    ImGui::GetIO().KeysDown[ImGuiKey_Escape] = true;
    w.ui.frame();
    ImGui::GetIO().KeysDown[ImGuiKey_Escape] = false;

    w.app().model.handle(model::request::ShowPage{2});
    w.ui.frame();
    const std::vector<uint8_t> before = w.a();
    w.ui.right_click(osc2.title);
    ASSERT_TRUE(w.ui.is_enabled("Paste values"));
    w.ui.take_jobs();
    w.ui.click("Paste values");
    for (size_t i = 0; i < osc2.fields.size(); i++)
        EXPECT_EQ(osc2.fields[i]->get(w.a()), osc1.fields[i]->max) << osc2.fields[i]->name;
    EXPECT_EQ(w.app().model.undo_text(),
              "Undo: Paste OSC 1 \u00B7 MULTISAMPLE 1 values from A000 into OSC 2 \u00B7 MULTISAMPLE 1 (A000)");
    EXPECT_TRUE(w.app().model.live_due()) << "sent live as any edit";

    w.press('Z');
    EXPECT_EQ(w.a(), before);

    // Into the same group of another Program.
    w.app().model.handle(model::request::Select{Selection::stored(0, 17)});
    w.app().model.handle(model::request::ShowPage{1});
    w.ui.right_click(osc1.title);
    w.ui.click("Paste values");
    for (const params::Field* field : osc1.fields)
        EXPECT_EQ(field->get(w.app().model.library().slots[17]->data), field->max) << field->name;
    EXPECT_EQ(w.app().model.undo_text(), "Undo: Paste OSC 1 \u00B7 MULTISAMPLE 1 values from A000 (A017)");
}

}  // namespace
