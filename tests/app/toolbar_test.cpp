// The toolbar, the connection bar and the Write dialog.
#include <gtest/gtest.h>

#include "app/theme.hpp"
#include "harness.hpp"
#include "layout/contrast.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"
#include "sysex/device.hpp"

namespace {

using app::Selection;

template <class T>
std::vector<T> jobs_of(const std::vector<midi::Job>& jobs) {
    std::vector<T> out;
    for (const midi::Job& job : jobs)
        if (const T* j = std::get_if<T>(&job)) out.push_back(*j);
    return out;
}

midi::PortNames port_names(std::vector<std::string> inputs, std::vector<std::string> outputs) {
    midi::PortNames names;
    names.inputs = std::move(inputs);
    names.outputs = std::move(outputs);
    return names;
}

// A window with A000 and A017 filled.
struct Window {
    harness::Ui ui;
    explicit Window(bool connected = true, harness::Options options = {}) : ui(std::move(options)) {
        programs::read_into(app().model, 0, programs::program("First"));
        programs::read_into(app().model, 17, programs::program("Seventeen", 7));
        if (connected) app().model.apply(midi::event::Connected{"M50 In", "M50 Out"});
        ui.frame(2);
        ui.take_jobs();
    }
    app::App& app() { return ui.app(); }
};

TEST(Toolbar, EnablingRules) {
    struct Case {
        const char* name;
        bool program;
        bool connected;
    };
    const Case cases[] = {
        {"nothing", false, false}, {"program only", true, false},
        {"connected only", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        Window w(c.connected);
        w.app().model.handle(model::request::Choose{c.program ? 0u : 5u, model::PickHow::Only, {}});  // a click on the row; A005 is empty
        w.ui.frame();
        EXPECT_TRUE(w.ui.is_enabled("Open…")) << c.name;
        EXPECT_EQ(w.ui.is_enabled("Save Program…"), c.program) << c.name;
        EXPECT_TRUE(w.ui.is_enabled("Save bank A…")) << c.name;
        EXPECT_EQ(w.ui.is_enabled("Get edit buffer"), c.connected) << c.name;
        ASSERT_TRUE(w.ui.item_exists(c.program ? "Get A000" : "Get A005")) << c.name;
        EXPECT_EQ(w.ui.is_enabled(c.program ? "Get A000" : "Get A005"), c.connected) << c.name;
        EXPECT_EQ(w.ui.is_enabled("Get bank A"), c.connected) << c.name;
        EXPECT_EQ(w.ui.is_enabled("Send to M50"), c.program && c.connected) << c.name;
        EXPECT_TRUE(w.ui.is_enabled("Live")) << c.name;
        EXPECT_EQ(w.ui.is_enabled("Write…"), c.program && c.connected) << c.name;
    }
}

// Nothing moves under the pointer: a button that does not apply is disabled, not removed,
// and the buttons keep their places whether or not a slot is selected, at every content
// scale; in a narrow window they wrap onto further rows rather than leave the window.
TEST(Toolbar, ButtonsKeepTheirPlacesAndStayInsideTheWindow) {
    const char* const buttons[] = {"Open…",    "Save Program…", "Save bank A…", "Undo",        "Redo",
                                   "Compare…", "Get edit buffer", "Get bank A", "Send to M50", "Write…"};
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        for (float width : {1440.0f, 900.0f, 640.0f}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", width " << width);
            Window w(true, harness::Options::with_display(ImVec2(width, 920), scale));
            ASSERT_EQ(w.app().model.selection(), Selection::edit_buffer());
            w.ui.frame();
            ASSERT_TRUE(w.ui.item_exists("Get slot"));
            EXPECT_FALSE(w.ui.is_enabled("Get slot"));
            std::vector<std::pair<ImVec2, ImVec2>> before;
            for (const char* label : buttons) {
                const ui::Item* item = w.ui.find(label);
                ASSERT_TRUE(item) << label;
                EXPECT_GE(item->min.x, 0.0f) << label;
                EXPECT_LE(item->max.x, width) << label;
                before.emplace_back(item->min, item->max);
            }
            const ImVec2 get_slot = w.ui.find("Get slot")->min;

            w.app().model.handle(model::request::Select{Selection::stored(0, 17)});
            w.ui.frame();
            ASSERT_TRUE(w.ui.item_exists("Get A017"));
            EXPECT_TRUE(w.ui.is_enabled("Get A017"));
            EXPECT_EQ(w.ui.find("Get A017")->min.x, get_slot.x);
            EXPECT_EQ(w.ui.find("Get A017")->min.y, get_slot.y);
            for (size_t j = 0; j < std::size(buttons); ++j) {
                const ui::Item* item = w.ui.find(buttons[j]);
                ASSERT_TRUE(item) << buttons[j];
                EXPECT_EQ(item->min.x, before[j].first.x) << buttons[j];
                EXPECT_EQ(item->min.y, before[j].first.y) << buttons[j];
                EXPECT_EQ(item->max.x, before[j].second.x) << buttons[j];
            }
        }
    }
}

layout::Colour rgb(ImU32 c) {
    return {static_cast<uint8_t>(c >> IM_COL32_R_SHIFT), static_cast<uint8_t>(c >> IM_COL32_G_SHIFT),
            static_cast<uint8_t>(c >> IM_COL32_B_SHIFT)};
}

// Every tooltip is readable on its background, the selected bank button's and an accent
// button's too, whose own text is dark.
TEST(Toolbar, TooltipTextIsReadableOnItsBackground) {
    const ImU32 background = ImGui::ColorConvertFloat4ToU32([] {
        ImGuiStyle style;
        app::apply_theme(style);
        return style.Colors[ImGuiCol_PopupBg];
    }());
    EXPECT_GE(layout::contrast_ratio(rgb(app::colour::tooltip_text), rgb(background)), layout::kReadableContrast);
    Window w;
    w.app().model.handle(model::request::Select{Selection::stored(0, 0)});
    w.ui.frame();
    for (const char* label : {"A", "B", "Open…", "Send to M50", "Write…", "Get A000", "ch", "In", "BETA"}) {
        EXPECT_FALSE(w.ui.hover(label).empty()) << label;
        const auto tooltips = w.ui.items(ui::Kind::Tooltip);
        ASSERT_EQ(tooltips.size(), 1u) << label;
        EXPECT_GE(layout::contrast_ratio(rgb(tooltips.front()->colour), rgb(background)), layout::kReadableContrast)
            << label;
    }
}

TEST(Toolbar, HoverTexts) {
    Window w;
    w.app().model.handle(model::request::Select{Selection::stored(0, 0)});
    const std::pair<const char*, const char*> cases[] = {
        {"Open…", ".syx files, or an .M50all file from Korg's old editor\nCtrl+O"},
        {"Get edit buffer", "Read the Program the M50 has open now."},
        {"Get A000", "Read this stored Program from the M50.\nCtrl+G"},
        {"Get bank A", "Read all 128 Programs of this bank, one at a time.\nCtrl+Shift+G"},
        {"Send to M50",
         "Load this Program into the M50's edit buffer to play it. Nothing stored is overwritten.\nCtrl+Enter"},
        {"Live", "Send every change to the M50's edit buffer as you make it."},
        {"Write…", "Store this Program in the M50's memory. Not yet tested on hardware."},
        {"Save Program…", "Ctrl+S"},
        {"Save bank A…", "Ctrl+Shift+S"},
        {"ch", "The M50's global MIDI channel (Global > MIDI)."},
        {"Reconnect", ""},  // while connected
        {"In", "In: Automatic"},
    };
    for (const auto& [label, text] : cases) EXPECT_EQ(w.ui.hover(label), text) << label;
}

TEST(Toolbar, GetButtonsPostRequests) {
    Window w;
    w.app().model.handle(model::request::Select{Selection::stored(0, 17)});
    w.ui.click("Get edit buffer");
    w.ui.click("Get A017");
    w.ui.click("C");
    w.ui.click("Get bank C");
    const std::vector<midi::Job> jobs = w.ui.take_jobs();
    const auto single = jobs_of<midi::job::Request>(jobs);
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single[0].message, sysex::request_current(0, 0));
    EXPECT_EQ(single[0].label, "the edit buffer");
    EXPECT_EQ(single[1].message, sysex::request_stored(0, 0, 0, 17));
    EXPECT_EQ(single[1].label, "A017");
    const auto many = jobs_of<midi::job::RequestMany>(jobs);
    ASSERT_EQ(many.size(), 1u);
    EXPECT_EQ(many[0].label, "bank C");
    ASSERT_EQ(many[0].messages.size(), 128u);
    for (uint8_t n = 0; n < 128; ++n) EXPECT_EQ(many[0].messages[n], sysex::request_stored(0, 0, 2, n));
}

TEST(Toolbar, ChannelChangeGoesIntoTheNextRequestOnly) {
    Window w;
    w.ui.choose("ch", "Ch 3");
    EXPECT_EQ(w.app().model.channel(), 2);
    EXPECT_TRUE(w.ui.take_jobs().empty());  // no message, no reconnect
    EXPECT_EQ(w.ui.find("ch")->text, "Ch 3");
    w.ui.click("Get edit buffer");
    const auto requests = jobs_of<midi::job::Request>(w.ui.take_jobs());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].message.at(2), 0x32);
}

TEST(Toolbar, SendToM50PostsModeChangeAndCurrentDump) {
    Window w;
    w.app().model.handle(model::request::SetChannel{2});
    w.app().model.handle(model::request::Select{Selection::stored(0, 17)});
    w.ui.click("Send to M50");
    const auto sends = jobs_of<midi::job::Send>(w.ui.take_jobs());
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_GT(sends[0].delay_ms, 0u);  // the M50 needs a pause after the mode change
    ASSERT_EQ(sends[0].messages.size(), 2u);
    EXPECT_EQ(sends[0].messages[0], sysex::mode_change(2, sysex::kProgramMode));
    EXPECT_EQ(sends[0].messages[1], programs::dump("Seventeen", false, 0, 0, 7).to_message(2));
    EXPECT_EQ(sends[0].messages[1].at(2), 0x32);
    EXPECT_EQ(w.app().model.status(), "Connected: M50 Out");  // the send says nothing of its own
}

TEST(Toolbar, LiveCheckboxOnlyToggles) {
    Window w;
    w.ui.click("Live");
    EXPECT_FALSE(w.app().model.live());
    w.ui.click("Live");
    EXPECT_TRUE(w.app().model.live());
    EXPECT_TRUE(w.ui.take_jobs().empty());
}

TEST(WriteDialog, PresetsFromTheSelection) {
    struct Case {
        Selection selection;
        uint8_t shown_bank;
        const char* bank;
        const char* number;
    };
    const Case cases[] = {{Selection::edit_buffer(), 3, "Bank D", "000"},
                          {Selection::stored(0, 17), 3, "Bank A", "017"}};
    for (const Case& c : cases) {
        Window w;
        programs::read_into(w.app().model, model::kEditBufferSlot, programs::program("Edit"));
        w.app().model.handle(model::request::Select{c.selection});
        w.app().shown_bank = c.shown_bank;
        w.ui.click("Write…");
        ASSERT_TRUE(w.app().write_view.open);
        w.ui.frame();
        EXPECT_TRUE(w.ui.item_exists("write title"));
        // A stored Program goes to its own slot unless another is chosen; the edit buffer has none.
        if (c.selection.is_stored()) {
            EXPECT_EQ(w.ui.find("where")->text, "In its own slot");
            EXPECT_FALSE(w.ui.item_exists("wb"));
            w.ui.choose("where", "In another slot:");
            w.ui.frame();
        }
        EXPECT_EQ(w.ui.find("wb")->text, c.bank);
        EXPECT_EQ(w.ui.find("wn")->text, c.number);
    }
}

TEST(WriteDialog, WriteSendsTheProgramWithABackupAndShowsHowItWent) {
    Window w;
    w.app().model.handle(model::request::Select{Selection::stored(0, 17)});
    w.ui.click("Write…");
    w.ui.choose("where", "In another slot:");
    w.ui.choose("wb", "Bank B");
    w.app().write_view.number = 5;
    w.ui.click("Write");
    EXPECT_EQ(w.app().model.status(), "Writing to B005…");
    EXPECT_EQ(w.app().model.status_kind(), app::StatusKind::Neutral);
    const auto writes = jobs_of<midi::job::WriteRange>(w.ui.take_jobs());
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].programs.size(), 1u);
    EXPECT_EQ(writes[0].programs[0].bank, 1);
    EXPECT_EQ(writes[0].programs[0].number, 5);
    EXPECT_EQ(writes[0].programs[0].data, w.app().model.library().slots[17]->data);
    EXPECT_TRUE(writes[0].keep_backup);
    // The dialog stays, with the run's progress and a Cancel instead of its close button.
    w.ui.post(midi::event::Progress{"Keeping a backup of B005… 0 / 1"});
    w.ui.frame();
    ASSERT_TRUE(w.app().write_view.open);
    EXPECT_EQ(w.ui.find("write progress")->text, "Keeping a backup of B005… 0 / 1");
    EXPECT_FALSE(w.ui.item_exists("close"));
    w.ui.post(midi::event::BackupKept{"/backups/x before writing B005.syx"});
    w.ui.post(midi::event::Writing{1, 1});
    w.ui.frame();
    EXPECT_EQ(w.ui.find("write progress")->text, "Writing 1 of 1");
    EXPECT_EQ(w.ui.find("write backup")->text, "Backup: /backups/x before writing B005.syx");
    EXPECT_TRUE(w.ui.item_exists("Cancel"));
    w.ui.post(midi::event::RangeWritten{1, 1, std::nullopt, "", false, false, ""});
    w.ui.frame();
    EXPECT_EQ(w.ui.find("write result")->text, "Wrote A017 to B005.");
    EXPECT_EQ(w.app().model.status_kind(), app::StatusKind::Success);
    w.ui.click("Close");
    EXPECT_FALSE(w.app().write_view.open);
    EXPECT_FALSE(w.app().model.range_write());
}

TEST(WriteDialog, CancelAndCloseButtonCloseWithoutWriting) {
    for (const char* closer : {"Cancel", "close"}) {
        Window w;
        w.app().model.handle(model::request::Select{Selection::stored(0, 0)});
        w.ui.click("Write…");
        w.ui.frame();
        w.ui.click(closer);
        EXPECT_FALSE(w.app().write_view.open) << closer;
        w.ui.frame();
        EXPECT_FALSE(w.ui.item_exists("write title")) << closer;
        EXPECT_TRUE(jobs_of<midi::job::WriteRange>(w.ui.take_jobs()).empty()) << closer;
    }
}

TEST(ConnectionBar, PortChoicesReconnectOnlyWhenTheyChange) {
    harness::Options options;
    options.ports = port_names({"M50 In", "Other In"}, {"M50 Out", "Other Out"});
    options.settings = app::Settings{{"out", "Other Out"}};
    Window w(true, options);
    EXPECT_EQ(w.ui.find("Out")->text, "Out: Other Out");
    w.ui.choose("Out", "Automatic");
    auto connects = jobs_of<midi::job::Connect>(w.ui.take_jobs());
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_FALSE(connects[0].output);
    EXPECT_FALSE(connects[0].input);
    EXPECT_EQ(w.ui.find("Out")->text, "Out: auto");
    w.ui.choose("Out", "Automatic");
    EXPECT_TRUE(w.ui.take_jobs().empty());

    w.ui.choose("In", "Other In");
    connects = jobs_of<midi::job::Connect>(w.ui.take_jobs());
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].input, "Other In");
    EXPECT_FALSE(connects[0].output);
}

TEST(ConnectionBar, ConnectListsPortsAnewAndConnects) {
    Window w(false);
    w.app().list_ports = [] { return port_names({"New In"}, {"New Out"}); };
    w.app().input_choice = "New In";
    w.ui.click("Connect");
    EXPECT_EQ(w.app().input_ports, std::vector<std::string>{"New In"});
    EXPECT_EQ(w.app().output_ports, std::vector<std::string>{"New Out"});
    const auto connects = jobs_of<midi::job::Connect>(w.ui.take_jobs());
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].input, "New In");
    EXPECT_FALSE(connects[0].output);
}

TEST(ConnectionBar, StatusDotFollowsTheConnection) {
    Window w(false);
    EXPECT_EQ(w.ui.find("status dot")->text, "not connected");
    w.ui.post(midi::event::Connected{"M50 In", "M50 Out"});
    w.ui.frame();
    EXPECT_EQ(w.ui.find("status dot")->text, "connected");
}

}  // namespace
