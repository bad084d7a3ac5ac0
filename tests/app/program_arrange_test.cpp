// Rearranging in the headless window: clicks with Ctrl and Shift, the keys, dragging
// rows, renaming from the list, and a collection sound copied into a slot.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/shortcuts.hpp"
#include "harness.hpp"
#include "support/dumps.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

using namespace std::chrono_literals;
using app::Selection;

constexpr int kF2 = 291;  // as the window system numbers it

// Bank A holds "A" … "F" in A000-A005; A001 is selected.
struct Window {
    harness::Ui ui;

    explicit Window(harness::Options options = {}) : ui(std::move(options)) {
        const char* names[] = {"A", "B", "C", "D", "E", "F"};
        for (size_t i = 0; i < 6; ++i) programs::read_into(app().model, i, programs::program(names[i]));
        app().model.handle(model::request::Select{Selection::stored(0, 1)});
        ui.frame(2);
    }
    app::App& app() { return ui.app(); }

    std::string names(size_t from, size_t to) {
        std::string text;
        for (size_t slot = from; slot <= to; ++slot) {
            const library::Program* program = app().model.program_at(slot);
            text += (text.empty() ? "" : " ") + (program ? program->name() : std::string("-"));
        }
        return text;
    }
    void hold(bool ctrl, bool shift) {
        ImGui::GetIO().KeyCtrl = ctrl;
        ImGui::GetIO().KeyShift = shift;
    }
    void click(std::string_view row, bool ctrl = false, bool shift = false) {
        hold(ctrl, shift);
        ui.click(row);
        hold(false, false);
    }
    void key(int key, bool ctrl = false) { ui.key(key, ctrl); }
    // Alt (Option on macOS) with the key: Alt+Up and Alt+Down move the chosen Programs.
    void alt_key(int key) {
        ImGui::GetIO().KeyAlt = true;
        ui.key(key);
        ImGui::GetIO().KeyAlt = false;
    }
    ImVec2 centre(std::string_view label) {
        ui.frame();
        const ui::Item* item = ui.find(label);
        EXPECT_TRUE(item) << label;
        return item ? ImVec2((item->min.x + item->max.x) / 2, (item->min.y + item->max.y) / 2) : ImVec2();
    }
    // Presses on one row, moves the pointer over frames onto another and lets go.
    void drag(std::string_view from, std::string_view to, bool ctrl = false) {
        const ImVec2 start = centre(from), end = centre(to);
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = start;
        ui.frame();
        io.MouseDown[0] = true;
        ui.frame();
        io.KeyCtrl = ctrl;
        for (int step = 1; step <= 8; ++step) {
            io.MousePos = ImVec2(start.x + (end.x - start.x) * step / 8, start.y + (end.y - start.y) * step / 8);
            ui.frame();
        }
        io.MouseDown[0] = false;
        ui.frame();
        io.KeyCtrl = false;
        ui.frame(2);
    }
};

TEST(ProgramArrange, CtrlAndShiftClicksChooseSeveralRows) {
    Window w;
    w.click("A003", true);
    EXPECT_EQ(w.app().model.selected_slots(), (std::vector<size_t>{1, 3}));
    EXPECT_EQ(w.app().model.selection(), Selection::stored(0, 3));
    w.click("A005", false, true);  // from A003, the last clicked
    EXPECT_EQ(w.app().model.selected_slots(), (std::vector<size_t>{3, 4, 5}));
    w.click("A004", true);
    EXPECT_EQ(w.app().model.selected_slots(), (std::vector<size_t>{3, 5}));
    w.click("A002");
    EXPECT_EQ(w.app().model.selected_slots(), (std::vector<size_t>{2}));
    // An empty row is chosen too, as the place for a paste; the editor then shows nothing.
    w.click("A010");
    EXPECT_EQ(w.app().model.selection(), Selection::stored(0, 10));
    EXPECT_TRUE(w.ui.item_exists("No Program selected"));
    w.key('A', true);
    EXPECT_EQ(w.app().model.selected_slots().size(), 128u);
}

TEST(ProgramArrange, KeysMoveCopyCutAndPasteButNotWhileTyping) {
    Window w(harness::Options::with_display(ImVec2(1440, 4000)));  // every row of the bank drawn
    w.click("A002", true);  // A001 and A002
    w.alt_key(ImGuiKey_DownArrow);
    EXPECT_EQ(w.names(0, 4), "A D B C E");
    EXPECT_EQ(w.app().model.selected_slots(), (std::vector<size_t>{2, 3}));
    EXPECT_EQ(w.app().model.undo_text(), "Undo: Move 2 Programs to A002");
    w.alt_key(ImGuiKey_UpArrow);
    EXPECT_EQ(w.names(0, 4), "A B C D E");

    w.key('C', true);
    w.click("A126");
    w.key('V', true);
    EXPECT_EQ(w.names(126, 129), "B C - -");
    w.click("A127");
    w.key('V', true);  // across the end of bank A
    EXPECT_EQ(w.names(126, 129), "B B C -");
    EXPECT_EQ(w.app().shown_bank, 0);
    w.click("A000");
    w.key('X', true);
    EXPECT_EQ(w.names(0, 1), "- B");
    w.key('Z', true);
    EXPECT_EQ(w.names(0, 1), "A B");

    w.ui.type("##program_search", "x");
    w.alt_key(ImGuiKey_DownArrow);
    w.key('X', true);
    EXPECT_EQ(w.names(0, 1), "A B");
}

TEST(ProgramArrange, DraggingRowsMovesThemCopiesWithCtrlAndSwapsOne) {
    Window w;
    w.drag("A000", "A008");
    EXPECT_EQ(w.names(0, 8), "- B C D E F - - A");
    EXPECT_EQ(w.app().model.undo_text(), "Undo: Move 1 Program to A008");
    w.drag("A008", "A002");
    EXPECT_EQ(w.names(0, 8), "- B A D E F - - C");
    EXPECT_EQ(w.app().model.undo_text(), "Undo: Swap A008 and A002");

    w.click("A004");
    w.click("A005", true);
    w.drag("A004", "A010", true);
    EXPECT_EQ(w.names(4, 11), "E F - - C - E F");
    EXPECT_EQ(w.app().model.selected_slots(), (std::vector<size_t>{10, 11}));
}

TEST(ProgramArrange, F2OrADoubleClickRenames) {
    Window w;
    w.key(kF2);
    ImGui::GetIO().AddInputCharactersUTF8("Lead");
    w.ui.frame();
    EXPECT_EQ(w.app().model.library().at(0, 1)->name(), "Lead");  // typed over the whole name
    w.key(ImGuiKey_DownArrow);  // the name field has the keys
    EXPECT_EQ(w.names(1, 2), "Lead C");
    EXPECT_EQ(w.app().model.undo_text(), "Undo: Name \u201CB\u201D \u2192 \u201CLead\u201D (A001)");

    w.ui.move_pointer_away();
    w.click("A003");
    w.click("A003");
    ImGui::GetIO().AddInputCharactersUTF8("Pad");
    w.ui.frame();
    EXPECT_EQ(w.app().model.library().at(0, 3)->name(), "Pad");
}

TEST(ProgramArrange, ACollectionSoundIsCopiedIntoTheChosenSlot) {
    fixtures::Folder folder;
    const auto file = folder.write("one.syx", programs::joined({programs::dump("Warm Pad", true, 0, 0)}));
    harness::Options options;
    options.env.collection = folder.path / "collection.db";
    Window w(options);
    w.app().open_file(file);
    w.ui.frame();
    w.ui.click("Collection");
    ASSERT_TRUE(w.ui.frames_until([&] { return w.ui.item_exists("sound:Warm Pad"); }, 5s));
    w.ui.click("sound:Warm Pad");
    ASSERT_TRUE(w.ui.frames_until([&] { return w.app().collection_program() != nullptr; }, 5s));
    w.key('V', true);  // nothing is pasted while the collection is shown
    w.key('C', true);
    EXPECT_EQ(w.app().model.status(), "Copied \u201CWarm Pad\u201D: paste it into a slot in Banks.");

    w.ui.click("Banks");
    w.click("A010");
    w.key('V', true);
    EXPECT_EQ(w.app().model.library().at(0, 10)->name(), "Warm Pad");
    EXPECT_EQ(w.app().model.undo_text(), "Undo: Paste 1 Program at A010");
    EXPECT_TRUE(w.app().model.unsaved(10));
}

}  // namespace
