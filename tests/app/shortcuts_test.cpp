// Keyboard shortcuts, pressed in the headless window.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "app/shortcuts.hpp"
#include "harness.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

using app::Selection;

// The command key is not part of the chord, since Window::press adds it to each one. Letters are
// given as capitals.
struct Chord {
    int key;  // a letter or digit as the window system numbers it, or the harness's index of a named key
    bool shift = false;
};

// A window with A000 and A017 filled and A000 selected, connected, recording the file dialogs.
struct Window {
    harness::Ui ui;
    int opened = 0;
    // Names are added in the order of the saves, so comparing the whole vector also shows that the
    // dialog opened just once.
    std::vector<std::string> saved;  // the names the save dialog was offered

    // The dialog functions capture this, so a Window must stay where it was built and not be
    // copied or moved. Pass false for a window that has a Program selected but no connection.
    explicit Window(bool connected = true) {
        programs::read_into(app().model, 0, programs::program("First"));
        // The fill of 7 makes this Program differ from A000 in its data as well as its name.
        programs::read_into(app().model, 17, programs::program("Seventeen", 7));
        app().model.handle(model::request::Select{Selection::stored(0, 0)});
        if (connected) app().model.apply(midi::event::Connected{"M50 In", "M50 Out"});
        app().dialogs.open = [this](const app::FileFilter&) {
            ++opened;
            // A result without an error and without a path, as from a dialog that was cancelled.
            // The tests can count the dialogs while no file is opened or written.
            return common::Expected<std::optional<std::filesystem::path>>(std::nullopt);
        };
        app().dialogs.save = [this](const app::FileFilter&, const std::string& name) {
            saved.push_back(name);
            return common::Expected<std::optional<std::filesystem::path>>(std::nullopt);
        };
        ui.frame(2);
        // Drops what start-up queued, so request_labels() reports only what a chord caused.
        ui.take_jobs();
    }
    app::App& app() { return ui.app(); }

    // Holds the command key (Ctrl, or Cmd with the Mac behaviours) with the chord for one frame.
    void press(Chord chord, bool cmd = false) {
        ImGuiIO& io = ImGui::GetIO();
        // A reference, so the same key that is pressed here is released below, whichever of the
        // two it is.
        bool& command = cmd ? io.KeySuper : io.KeyCtrl;
        command = true;
        io.KeyShift = chord.shift;
        io.KeysDown[chord.key] = true;
        // One frame sees the keys down. The second, after the release, lets the next press of the
        // same key count as a new one, which the repeated Page Down presses rely on.
        ui.frame();
        io.KeysDown[chord.key] = false;
        command = false;
        io.KeyShift = false;
        ui.frame();
    }

    // Takes the jobs out of the queue, so a second call returns only newer ones. A Send is listed
    // as the plain word "send", and jobs of other kinds are left out.
    std::vector<std::string> request_labels() {
        std::vector<std::string> labels;
        for (const midi::Job& job : ui.take_jobs()) {
            if (auto* request = std::get_if<midi::job::Request>(&job)) labels.push_back(request->label);
            if (auto* many = std::get_if<midi::job::RequestMany>(&job)) labels.push_back(many->label);
            if (std::holds_alternative<midi::job::Send>(job)) labels.push_back("send");
        }
        return labels;
    }
};

TEST(Shortcuts, EachChordDoesWhatItsButtonDoes) {
    struct Case {
        const char* name;
        Chord chord;
        std::function<void(Window&)> check;
    };
    // The digits count from 1 and the pages from 0, so Ctrl+3 shows page 2. The save dialog is
    // offered the Program's name for Ctrl+S and the bank's for Ctrl+Shift+S.
    const Case cases[] = {
        {"Ctrl+O", {'O'}, [](Window& w) { EXPECT_EQ(w.opened, 1); }},
        {"Ctrl+S", {'S'}, [](Window& w) { EXPECT_EQ(w.saved, std::vector<std::string>{"First.syx"}); }},
        {"Ctrl+Shift+S", {'S', true},
         [](Window& w) { EXPECT_EQ(w.saved, std::vector<std::string>{"M50 Bank A.syx"}); }},
        {"Ctrl+G", {'G'}, [](Window& w) { EXPECT_EQ(w.request_labels(), std::vector<std::string>{"A000"}); }},
        {"Ctrl+Shift+G", {'G', true},
         [](Window& w) { EXPECT_EQ(w.request_labels(), std::vector<std::string>{"bank A"}); }},
        {"Ctrl+Enter", {ImGuiKey_Enter},
         [](Window& w) { EXPECT_EQ(w.request_labels(), std::vector<std::string>{"send"}); }},
        {"Ctrl+Keypad Enter", {ImGuiKey_KeyPadEnter},
         [](Window& w) { EXPECT_EQ(w.request_labels(), std::vector<std::string>{"send"}); }},
        {"Ctrl+1", {'1'}, [](Window& w) { EXPECT_EQ(w.app().model.page(), 0u); }},
        {"Ctrl+3", {'3'}, [](Window& w) { EXPECT_EQ(w.app().model.page(), 2u); }},
        {"Ctrl+6", {'6'}, [](Window& w) { EXPECT_EQ(w.app().model.page(), 5u); }},
        {"Ctrl+Page Down", {ImGuiKey_PageDown}, [](Window& w) { EXPECT_EQ(w.app().shown_bank, 1); }},
        {"Ctrl+D", {'D'}, [](Window& w) { EXPECT_TRUE(w.app().compare_view.with); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        // The window starts on page 0, where Ctrl+1 would pass without doing anything. No case
        // expects page 4, so each page chord has to make a change.
        w.app().model.handle(model::request::ShowPage{4});
        w.press(c.chord);
        c.check(w);
    }
}

TEST(Shortcuts, PagesAndBanksStepAsTheirButtons) {
    Window w;
    // A search is left in place so that going to a page by its chord can be seen to clear it.
    w.app().parameter_search = "level";
    w.press({'2'});
    EXPECT_EQ(w.app().model.page(), 1u);
    EXPECT_EQ(w.app().parameter_search, "");  // as a click on the page's tab

    // From bank A, four presses reach E, which is bank 4, and the other two must stay there and
    // not wrap round to A.
    for (int i = 0; i < 6; ++i) w.press({ImGuiKey_PageDown});
    EXPECT_EQ(w.app().shown_bank, 4);  // E is the last bank
    w.press({ImGuiKey_PageUp});
    EXPECT_EQ(w.app().shown_bank, 3);
    // From D, three presses reach A and three more stay there.
    for (int i = 0; i < 6; ++i) w.press({ImGuiKey_PageUp});
    EXPECT_EQ(w.app().shown_bank, 0);
    EXPECT_EQ(w.app().model.selection(), Selection::stored(0, 0));  // showing a bank selects nothing
}

TEST(Shortcuts, FollowTheEnablingRulesOfTheirButtons) {
    // A000 is selected and filled, so only the missing connection can hold back the request and
    // the send.
    Window offline(false);
    for (Chord chord : {Chord{'G'}, Chord{ImGuiKey_Enter}}) offline.press(chord);
    EXPECT_TRUE(offline.request_labels().empty());

    Window empty;
    // Only A000 and A017 are filled, so slot 5 has nothing to save or send even though the window
    // is connected.
    empty.app().model.handle(model::request::Choose{5, model::PickHow::Only, {}});  // a click on an empty slot's row
    empty.press({'S'});
    empty.press({ImGuiKey_Enter});
    EXPECT_TRUE(empty.saved.empty());
    EXPECT_TRUE(empty.request_labels().empty());
    empty.press({'G'});  // getting an empty slot is allowed, as its button
    EXPECT_EQ(empty.request_labels(), std::vector<std::string>{"A005"});

    Window buffer;
    programs::read_into(buffer.app().model, model::kEditBufferSlot, programs::program("Buffer"));
    buffer.app().model.handle(model::request::Select{Selection::edit_buffer()});
    buffer.press({'G'});
    // With the edit buffer selected, the same chord asks for the edit buffer and not for a slot.
    EXPECT_EQ(buffer.request_labels(), std::vector<std::string>{"the edit buffer"});
    EXPECT_EQ(buffer.ui.hover("Get edit buffer"), "Read the Program the M50 has open now.\nCtrl+G");
}

TEST(Shortcuts, FindMovesTheKeyboardToTheSearchFields) {
    Window w;
    w.press({'F'});
    // The characters go to whichever field has the keyboard, so the field that receives them shows
    // where Ctrl+F led.
    ImGui::GetIO().AddInputCharactersUTF8("osc");
    w.ui.frame(2);
    EXPECT_EQ(w.app().parameter_search, "osc");
    EXPECT_EQ(w.app().program_search, "");

    // A new window, so the keyboard and the text of the first search cannot affect the second.
    Window all;
    all.press({'F', true});
    ImGui::GetIO().AddInputCharactersUTF8("sev");
    all.ui.frame(2);
    EXPECT_EQ(all.app().program_search, "sev");
    EXPECT_EQ(all.app().parameter_search, "");
}

TEST(Shortcuts, NothingHappensWhileATextFieldIsEdited) {
    Window w;
    // Typing leaves the field being edited, which is the state the chords below are pressed in.
    w.ui.type("##program_search", "x");
    for (Chord chord : {Chord{'O'}, Chord{'S'}, Chord{'G'}, Chord{'3'}, Chord{ImGuiKey_PageDown}}) w.press(chord);
    EXPECT_EQ(w.opened, 0);
    EXPECT_TRUE(w.saved.empty());
    EXPECT_TRUE(w.request_labels().empty());
    EXPECT_EQ(w.app().model.page(), 0u);
    EXPECT_EQ(w.app().shown_bank, 0);
    // The letters of the chords must not end up in the field either.
    EXPECT_EQ(w.app().program_search, "x");
}

TEST(Shortcuts, NoChordDoesTwoThingsAndTheLibrariansAreWhereMusiciansLookForThem) {
    const auto& table = app::shortcut_table();
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j) {
            const app::Shortcut& a = table[i];
            const app::Shortcut& b = table[j];
            // Two entries clash only if the key, in its three forms, and the three modifiers all
            // agree. Ctrl+S and Ctrl+Shift+S therefore differ by shift alone.
            EXPECT_FALSE(a.key.character == b.key.character && a.key.named == b.key.named &&
                         a.key.window_key == b.key.window_key && a.shift == b.shift && a.command == b.command &&
                         a.alt == b.alt)
                << app::shortcut_text(a.action) << " twice";
        }
    const std::pair<app::Action, const char*> librarian[] = {
        {app::Action::Compare, "Ctrl+D"}, {app::Action::Copy, "Ctrl+C"}, {app::Action::Cut, "Ctrl+X"},
        {app::Action::Paste, "Ctrl+V"},   {app::Action::ChooseAll, "Ctrl+A"},
        {app::Action::NextRow, "Down"},   {app::Action::ExtendDown, "Shift+Down"},
        {app::Action::MoveUp, "Alt+Up"},  {app::Action::LastRow, "End"}};
    // Compares the text shown to the user, so this checks the modifier names and their order as
    // well as the key.
    for (const auto& [action, text] : librarian) EXPECT_EQ(app::shortcut_text(action), text);
}

TEST(Shortcuts, UndoAndRedoWithCtrlZShiftZAndY) {
    Window w;
    w.app().model.rename("Renamed");
    // Closes the undo step, so the rename stands as a finished step for Ctrl+Z to take back.
    w.app().model.end_step();
    EXPECT_EQ(w.ui.hover("Undo"), "Undo: Name \u201CFirst\u201D \u2192 \u201CRenamed\u201D (A000)\nCtrl+Z");
    EXPECT_EQ(w.ui.find("Redo")->hover_text, "Nothing to redo.\nCtrl+Shift+Z");
    EXPECT_FALSE(w.ui.is_enabled("Redo"));
    w.press({'Z'});
    EXPECT_EQ(w.app().model.library().at(0, 0)->name(), "First");
    // The rename was the only step, so Undo is disabled again once it is taken back.
    EXPECT_FALSE(w.ui.is_enabled("Undo"));
    w.press({'Z', true});
    EXPECT_EQ(w.app().model.library().at(0, 0)->name(), "Renamed");
    // Undone once more so that Ctrl+Y has something to redo. It must give the same result as
    // Ctrl+Shift+Z.
    w.press({'Z'});
    w.press({'Y'});
    EXPECT_EQ(w.app().model.library().at(0, 0)->name(), "Renamed");
    // Not while a text field is being edited: there Ctrl+Z is the field's own.
    w.ui.type("##program_search", "x");
    // If the chord reached the model, the name would go back to "First".
    w.press({'Z'});
    EXPECT_EQ(w.app().model.library().at(0, 0)->name(), "Renamed");
}

TEST(Shortcuts, CmdOnMacOS) {
    Window w;
    // Dear ImGui holds this as a run-time setting, so the Mac behaviour can be tested on any
    // platform.
    ImGui::GetIO().ConfigMacOSXBehaviors = true;
    w.press({'O'});  // Ctrl
    EXPECT_EQ(w.opened, 0);
    w.press({'O'}, true);  // Cmd
    EXPECT_EQ(w.opened, 1);
    EXPECT_EQ(w.ui.hover("Open…"), ".syx files, or an .M50all file from Korg's old editor\nCmd+O");
    // The shown text changes with the setting too: Alt is written as Option.
    EXPECT_EQ(app::shortcut_text(app::Action::MoveDown), "Option+Down");
}

TEST(Shortcuts, ShownInTheHoverTextsOfPagesAndBanks) {
    Window w;
    EXPECT_EQ(w.ui.hover("COMMON"), "Ctrl+1");
    EXPECT_EQ(w.ui.hover("DRUM TRACK"), "Ctrl+6");
    // The hints depend on the shown bank, since a chord moves one bank at a time. From C, Page Up
    // leads to B and Page Down to D, while E is two steps away and gets no hint.
    w.app().shown_bank = 2;
    EXPECT_EQ(w.ui.hover("B"), "Bank B: 0 Programs\nCtrl+Page Up");
    EXPECT_EQ(w.ui.hover("D"), "Bank D: 0 Programs\nCtrl+Page Down");
    EXPECT_EQ(w.ui.hover("E"), "Bank E: 0 Programs");
}

}  // namespace
