// The program list: bank buttons, the name search, rows and the edit-buffer entry.
#include <gtest/gtest.h>

#include "app/theme.hpp"
#include "harness.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

using app::Selection;

// Tests name a slot by bank and number, both counted from 0, while the model takes one flat index.
// Bank 2, number 10 is the row labelled C010.
void put(app::App& app, uint8_t bank, uint8_t number, std::string_view name) {
    programs::read_into(app.model, sysex::Slot::index_of(bank, number), programs::program(name));
}

// The labels keep the order in which the window lists its rows, so comparing the whole vector
// catches a wrong order and an extra row as well as a missing one.
std::vector<std::string> row_labels(const harness::Ui& ui) {
    std::vector<std::string> labels;
    for (const ui::Item* item : ui.items(ui::Kind::Row)) labels.push_back(item->label);
    return labels;
}

size_t send_jobs(const std::vector<midi::Job>& jobs) {
    size_t count = 0;
    // The bool adds 0 or 1, so jobs of other kinds, such as the Connect queued at start-up, do not
    // disturb the count.
    for (const midi::Job& job : jobs) count += std::holds_alternative<midi::job::Send>(job);
    return count;
}

TEST(ProgramList, EmptyLibraryShowsDashesAndThePlaceholder) {
    // The display is 4000 high so that the 128 rows of a bank are drawn at once. In the default
    // window a bank is longer than the list, and rows out of sight are not found as items.
    harness::Ui ui(harness::Options::with_display(ImVec2(1440, 4000)));
    ui.frame(2);
    // Bank A is shown: B, beside it, names the shortcut that shows it.
    for (const char* bank : {"A", "B", "C", "D", "E"})
        EXPECT_EQ(ui.hover(bank), std::string("Bank ") + bank + ": 0 Programs" +
                                      (bank == std::string("B") ? "\nCtrl+Page Down" : ""));
    EXPECT_TRUE(ui.item_exists("0 Programs loaded"));
    const auto rows = ui.items(ui::Kind::Row);
    // This must stop the test on failure, since front() and back() below are undefined on an empty
    // vector.
    ASSERT_EQ(rows.size(), 128u);
    EXPECT_EQ(rows.front()->label, "A000");
    EXPECT_EQ(rows.back()->label, "A127");
    for (const ui::Item* row : rows) EXPECT_EQ(row->text, "—");
    // The selection starts on the edit buffer, which holds nothing yet.
    EXPECT_TRUE(ui.item_exists("No Program selected"));
}

TEST(ProgramList, BankButtonsCountAndSwitchTheShownBank) {
    harness::Ui ui;
    // Bank C gets both its first and its last number, and A a single Program, so the count for
    // each bank differs from the total and the singular "1 Program" is covered.
    put(ui.app(), 2, 0, "One");
    put(ui.app(), 2, 5, "Two");
    put(ui.app(), 2, 127, "Three");
    put(ui.app(), 0, 1, "Other");
    // The selection is put in bank A so that the click on C can be seen to change the shown bank
    // and leave the selection alone.
    ui.app().model.handle(model::request::Select{Selection::stored(0, 1)});
    ui.frame(2);
    EXPECT_EQ(ui.hover("C"), "Bank C: 3 Programs");
    EXPECT_EQ(ui.hover("A"), "Bank A: 1 Program");
    EXPECT_TRUE(ui.item_exists("4 Programs loaded"));
    ui.click("C");
    EXPECT_EQ(ui.app().shown_bank, 2);
    EXPECT_EQ(ui.app().model.selection(), Selection::stored(0, 1));
    EXPECT_EQ(row_labels(ui).front(), "C000");
    EXPECT_EQ(ui.find("C005")->text, "Two");
}

TEST(ProgramList, SearchFindsNamesInAllBanksInSlotOrder) {
    harness::Ui ui;
    // The slots are filled out of order, C010 before A003, so rows listed in the order of filling
    // would fail the comparison.
    put(ui.app(), 2, 10, "PIANO Pad");
    put(ui.app(), 0, 3, "Grand Piano");
    put(ui.app(), 0, 1, "Strings");
    put(ui.app(), 4, 127, "Soft Piano");
    struct Case {
        const char* search;
        std::vector<std::string> rows;
    };
    // The search ignores case and matches anywhere in the name: "d pi" is found across the gap in
    // "Grand Piano". " piano" misses "PIANO Pad", where nothing stands before the P. A search
    // without a match gives no rows at all, not rows with dashes.
    const Case cases[] = {
        {"piano", {"A003", "C010", "E127"}},
        {"PIANO", {"A003", "C010", "E127"}},
        {"d pi", {"A003"}},
        {" piano", {"A003", "E127"}},  // the leading space is part of the text
        {"SOFT", {"E127"}},
        {"zzz", {}},
    };
    ui.frame(2);
    // One window serves each case in turn, so typing has to replace the last search: "pianoPIANO"
    // would match nothing.
    for (const Case& c : cases) {
        ui.type("program_search", c.search);
        ui.frame();
        EXPECT_EQ(row_labels(ui), c.rows) << c.search;
    }
}

// The click selects the Program in each case. It is also sent only if Live is on and the window is
// connected, so each of the two is left out once.
TEST(ProgramList, ClickSelectsAndSendsOnlyWhenLiveAndConnected) {
    struct Case {
        bool live;
        bool connected;
        size_t sends;
    };
    // A new window for each case, because Live, the connection and the selection would carry over
    // from the last one.
    for (const Case c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        harness::Ui ui;
        put(ui.app(), 2, 10, "PIANO Pad");
        put(ui.app(), 0, 0, "First");
        ui.app().model.handle(model::request::SetLive{c.live});
        if (c.connected) ui.app().model.apply(midi::event::Connected{"in", "out"});
        ui.frame(2);
        // Empties the queue, so that the jobs taken after the click are those the click caused.
        ui.take_jobs();
        // A search result in bank C while bank A is shown.
        ui.type("program_search", "pad");
        ui.click("C010");
        EXPECT_EQ(ui.app().model.selection(), Selection::stored(2, 10));
        // Choosing a search result does not turn the list to that result's bank, unlike the end of
        // a bank read, which does.
        EXPECT_EQ(ui.app().shown_bank, 0);
        EXPECT_EQ(send_jobs(ui.take_jobs()), c.sends);
        ui.frame();
        EXPECT_EQ(ui.find("A")->colour, app::colour::text_on_accent);  // bank A still highlighted
    }
}

TEST(ProgramList, AnEmptyRowIsChosenAsAPlaceToPasteAndSendsNothing) {
    harness::Ui ui;
    // A filled slot is selected first, so the placeholder checked below can only come from moving
    // to the empty row.
    put(ui.app(), 0, 0, "First");
    ui.app().model.handle(model::request::Select{Selection::stored(0, 0)});
    // Live is on from a first start, so with this both conditions for a send hold, and nothing is
    // sent only because the slot is empty.
    ui.app().model.apply(midi::event::Connected{"in", "out"});
    ui.frame(2);
    ui.take_jobs();
    ui.click("A001");
    EXPECT_EQ(ui.app().model.selection(), Selection::stored(0, 1));
    EXPECT_TRUE(ui.item_exists("No Program selected"));
    EXPECT_EQ(send_jobs(ui.take_jobs()), 0u);
}

TEST(ProgramList, EditBufferEntrySelectsAndNeverSends) {
    harness::Ui ui;
    put(ui.app(), 0, 0, "First");
    programs::read_into(ui.app().model, model::kEditBufferSlot, programs::program("Live Lead"));
    ui.app().model.handle(model::request::Select{Selection::stored(0, 0)});
    ui.app().model.apply(midi::event::Connected{"in", "out"});
    ui.frame(2);
    ui.take_jobs();
    const ui::Item* entry = ui.find("EDIT  Live Lead");
    // The entry is dereferenced next, so a missing one has to end the test here.
    ASSERT_TRUE(entry);
    // The entry has the accent colour while something else is selected, and the colour for text on
    // the accent once it is selected itself.
    EXPECT_EQ(entry->colour, app::colour::accent);
    ui.click("EDIT  Live Lead");
    EXPECT_EQ(ui.app().model.selection(), Selection::edit_buffer());
    // Stricter than counting sends: the click may queue no job of any kind, although Live is on
    // and the window is connected.
    EXPECT_TRUE(ui.take_jobs().empty());
    EXPECT_EQ(ui.find("EDIT  Live Lead")->colour, app::colour::text_on_accent);
}

TEST(ProgramList, BlankNameIsNotAnEmptySlot) {
    harness::Ui ui;
    // These are the same bytes an empty name would give, since program() pads names with spaces to
    // 24 characters.
    put(ui.app(), 0, 0, std::string(24, ' '));
    ui.frame(2);
    // An empty slot would show "—" here. The blank name shows as no text, and the bright colour
    // below is what marks the slot as filled.
    EXPECT_EQ(ui.find("A000")->text, "");
    EXPECT_EQ(ui.find("A000")->colour, app::colour::text_bright);
    EXPECT_EQ(ui.find("A001")->colour, app::colour::text_faint);
}

TEST(StatusBar, ColourFollowsTheKind) {
    harness::Ui ui;
    struct Case {
        app::StatusKind kind;
        ImU32 colour;
    };
    // The text is the same for the three kinds, so only the colour can tell them apart. One window
    // is kept, so each status also has to replace the colour of the one before.
    for (const Case c : {Case{app::StatusKind::Neutral, app::colour::text_muted},
                         Case{app::StatusKind::Success, app::colour::success},
                         Case{app::StatusKind::Error, app::colour::error}}) {
        ui.app().set_status("Something happened", c.kind);
        ui.frame();
        ASSERT_TRUE(ui.find("status"));
        EXPECT_EQ(ui.find("status")->text, "Something happened");
        EXPECT_EQ(ui.find("status")->colour, c.colour);
    }
}

TEST(ProgramList, NamesWithHashesShowInFull) {
    harness::Ui ui;
    // Dear ImGui takes "##" in a label as the start of a hidden id and would draw only "Lead " if
    // the name were passed as a plain label.
    put(ui.app(), 0, 3, "Lead ## Two");
    programs::read_into(ui.app().model, model::kEditBufferSlot, programs::program("Edit##Buffer"));
    ui.frame(2);
    EXPECT_TRUE(ui.item_exists("EDIT  Edit##Buffer"));
    EXPECT_EQ(ui.find("A003")->text, "Lead ## Two");
    // The click shows that the entry can still be found and used with the hashes in its label.
    ui.click("EDIT  Edit##Buffer");
    EXPECT_EQ(ui.app().model.selection(), Selection::edit_buffer());
}

TEST(ProgramList, ADotMarksChangesNeitherSavedNorWritten) {
    harness::Ui ui;
    put(ui.app(), 0, 3, "Lead");
    put(ui.app(), 0, 4, "Pad");
    ui.app().model.handle(model::request::Select{Selection::stored(0, 3)});
    ui.frame();
    // A Program that has just been read in counts as unchanged, so it has no dot yet.
    EXPECT_FALSE(ui.item_exists("unsaved A003"));
    // The rename goes to the selected slot, A003. A004 is there to show that the dot stays with
    // the slot that changed.
    ui.app().model.rename("Lead 2");
    ui.frame();
    ASSERT_TRUE(ui.item_exists("unsaved A003"));
    EXPECT_FALSE(ui.item_exists("unsaved A004"));
    EXPECT_EQ(ui.hover("A003"), "Changed, and neither saved to a file nor written to the M50.");
    // mark_saved takes flat slot indexes, and A003 is index 3. It clears the dot without any file
    // being written here.
    ui.app().model.mark_saved({3});
    ui.frame();
    EXPECT_FALSE(ui.item_exists("unsaved A003"));
}

}  // namespace

namespace {

// Bank A holds "P0" … "P39" in A000-A039; connected, Live on, A005 selected.
struct Browsing {
    harness::Ui ui;
    Browsing() {
        // The numbers are not padded, so a search for "P3" finds P3 and P30 to P39. A040 to A127
        // stay empty, which gives End an empty slot to land on.
        for (uint8_t number = 0; number < 40; ++number) put(ui.app(), 0, number, "P" + std::to_string(number));
        ui.app().model.apply(midi::event::Connected{"in", "out"});
        ui.app().model.handle(model::request::SetLive{true});
        // This comes after connecting and switching Live on, so a send it may cause is thrown away
        // with the other jobs by take_jobs() below.
        ui.app().model.handle(model::request::Choose{5, model::PickHow::Only, {}});
        ui.frame(2);
        ui.take_jobs();
    }
    // The modifiers live in Dear ImGui's shared input state, so they are cleared after the key.
    // Left set, they would turn a later Down into Shift+Down or Alt+Down.
    void press(int key, bool shift = false, bool alt = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyShift = shift;
        io.KeyAlt = alt;
        ui.key(key);
        io.KeyShift = io.KeyAlt = false;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        // The slot is dereferenced unchecked, so A000 to A039 must each still hold a Program when
        // this is called. Moving Programs among them keeps that true.
        for (size_t slot = 0; slot < 40; ++slot) out.push_back(ui.app().model.program_at(slot)->name());
        return out;
    }
};

}  // namespace

TEST(ProgramList, KeysStepThroughTheListAsClicksAndAltMovesThePrograms) {
    struct Case {
        const char* name;
        int key;
        bool shift = false;
        bool alt = false;
        bool edit_buffer_first = false;  // the edit buffer is selected, not a row
        size_t selected = 0;
        // Left empty, it stands for the selected slot alone. Page Down needs this, because its
        // slot is known only once the list has been laid out.
        std::vector<size_t> chosen;
        size_t sends = 0;  // the newly selected Program, as a click sends it with Live on
        bool moved = false;
        size_t pages = 0;  // Page Down: rows a page further
    };
    // Each case starts at A005 unless the edit buffer is selected first. Shift keeps A005 chosen
    // and adds the row stepped to, so Shift+Down gives 5 and 6. Page Up would pass the top and
    // stops at row 0. End goes to A127, past the last Program at A039.
    const Case cases[] = {
        {"Down", ImGuiKey_DownArrow, false, false, false, 6, {6}, 1},
        {"Up", ImGuiKey_UpArrow, false, false, false, 4, {4}, 1},
        {"Shift+Down", ImGuiKey_DownArrow, true, false, false, 6, {5, 6}, 1},
        {"Shift+Up", ImGuiKey_UpArrow, true, false, false, 4, {4, 5}, 1},
        {"Home", ImGuiKey_Home, false, false, false, 0, {0}, 1},
        {"End: an empty slot, nothing to send", ImGuiKey_End, false, false, false, 127, {127}, 0},
        {"Page Down", ImGuiKey_PageDown, false, false, false, 5, {}, 1, false, 1},
        {"Page Up stops at the first row", ImGuiKey_PageUp, false, false, false, 0, {0}, 1},
        {"Down from the edit buffer: the first row", ImGuiKey_DownArrow, false, false, true, 0, {0}, 1},
        {"Alt+Down moves the Program", ImGuiKey_DownArrow, false, true, false, 6, {6}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Browsing w;
        if (c.edit_buffer_first) {
            programs::read_into(w.ui.app().model, model::kEditBufferSlot, programs::program("Buffer"));
            w.ui.app().model.handle(model::request::Select{Selection::edit_buffer()});
            w.ui.frame();
            w.ui.take_jobs();
        }
        // Taken before the key, so that the order of the Programs can be compared afterwards.
        std::vector<std::string> names = w.names();
        w.press(c.key, c.shift, c.alt);
        // With 20 rows a page, for example, Page Down from A005 expects 5 + 1 * 20 = 25. The page
        // may have at most 34 rows here, or the target would pass A039 and there would be no
        // Program to send.
        const size_t selected = c.selected + c.pages * w.ui.app().list_view.rows_per_page;
        EXPECT_EQ(w.ui.app().model.selection(), Selection::stored(0, static_cast<uint8_t>(selected)));
        EXPECT_EQ(w.ui.app().model.selected_slots(), c.chosen.empty() ? std::vector<size_t>{selected} : c.chosen);
        if (c.moved) {
            // Alt+Down swaps two neighbours: P5 goes to A006 and P6 comes up to A005. The
            // selection goes with the moved Program, hence 6 in the table.
            std::swap(names[5], names[6]);
            EXPECT_EQ(w.ui.app().model.undo_text(), "Undo: Move 1 Program to A006");
        } else {
            EXPECT_EQ(send_jobs(w.ui.take_jobs()), c.sends);
        }
        EXPECT_EQ(w.names(), names) << "only Alt moves Programs";
    }
}

TEST(ProgramList, KeysKeepTheSelectedRowInSightAndStopAtTheEnds) {
    Browsing w;
    // A page of one row would make Page Down the same as Down.
    EXPECT_GT(w.ui.app().list_view.rows_per_page, 1u);
    EXPECT_FALSE(w.ui.item_exists("A127")) << "the bank is longer than the list";
    w.press(ImGuiKey_End);
    w.ui.frame();
    EXPECT_TRUE(w.ui.item_exists("A127"));
    EXPECT_FALSE(w.ui.item_exists("A000"));
    // A127 is the last row, so Down has to leave the selection there and not wrap round to A000.
    w.press(ImGuiKey_DownArrow);
    EXPECT_EQ(w.ui.app().model.selection(), Selection::stored(0, 127));
    w.press(ImGuiKey_Home);
    w.ui.frame();
    EXPECT_TRUE(w.ui.item_exists("A000"));
    // Home selected A000 and sent it. That job is dropped so the count below covers the Up key
    // alone.
    w.ui.take_jobs();
    w.press(ImGuiKey_UpArrow);
    EXPECT_EQ(w.ui.app().model.selection(), Selection::stored(0, 0));
    EXPECT_EQ(send_jobs(w.ui.take_jobs()), 0u) << "nothing is sent again at the end";

    // Live off: the row is chosen and nothing is sent; in a search the rows are the results.
    w.ui.app().model.handle(model::request::SetLive{false});
    // The results are A003 and then A030 to A039. The selected A000 is not among them, so the
    // first Down goes to the first result and the second to the next result, A030, not to A004.
    w.ui.app().program_search = "P3";
    w.ui.frame();
    w.press(ImGuiKey_DownArrow);
    EXPECT_EQ(w.ui.app().model.selection(), Selection::stored(0, 3));
    w.press(ImGuiKey_DownArrow);
    EXPECT_EQ(w.ui.app().model.selection(), Selection::stored(0, 30));
    EXPECT_EQ(send_jobs(w.ui.take_jobs()), 0u);

    // Not while a text field has the keys.
    w.ui.type("program_search", "P");
    // "P" matches all 40 names, so a Down that reached the list would have moved on to A031.
    w.press(ImGuiKey_DownArrow);
    EXPECT_EQ(w.ui.app().model.selection(), Selection::stored(0, 30));
}

TEST(ProgramList, AfterGetBankTheFirstProgramReadIsSelectedAndShown) {
    struct Case {
        bool live;
        size_t sends;  // the Program selected, as a click sends it
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.live ? "Live on" : "Live off");
        harness::Ui ui;
        // The selection starts on a Program in bank A, so both the selection and the shown bank
        // have to change when bank C has been read.
        put(ui.app(), 0, 0, "Elsewhere");
        ui.app().model.handle(model::request::Select{Selection::stored(0, 0)});
        ui.app().model.apply(midi::event::Connected{"in", "out"});
        ui.app().model.handle(model::request::SetLive{c.live});
        ui.frame();
        ui.take_jobs();
        ui.post(midi::event::BankProgress{"bank C", 0, 128});
        // Number 3 arrives before 7 and is also the lowest filled, so C003 is the first Program by
        // either order. C000 to C002 stay empty and must be passed over.
        ui.post(midi::event::DumpReceived{programs::dump("Third", true, 2, 3)});
        ui.post(midi::event::DumpReceived{programs::dump("Seventh", true, 2, 7)});
        ui.frame();
        EXPECT_EQ(ui.app().model.selection(), Selection::stored(0, 0)) << "not while the read goes on";
        // This event ends the read of bank C. Until it arrives the selection is left alone, so a
        // user is not moved about while dumps come in.
        ui.post(midi::event::BankRead{2, 128, "", {}});
        ui.frame(2);
        EXPECT_EQ(ui.app().model.selection(), Selection::stored(2, 3));
        EXPECT_EQ(ui.app().model.selected_slots(), std::vector<size_t>{sysex::Slot::index_of(2, 3)});
        EXPECT_EQ(ui.app().shown_bank, 2);
        EXPECT_EQ(ui.find("##name")->text, "Third");
        // The selection made by the program itself follows the same Live rule as a click: one send
        // with Live on, none with it off.
        EXPECT_EQ(send_jobs(ui.take_jobs()), c.sends);
    }
}
