// Choosing rows and rearranging Programs: moves, copies, cuts, pastes, drops and swaps,
// each one step that undo and redo put back exactly.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/model.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

using model::Model;
using model::PickHow;
using model::Selection;

// A000 "A", A001 "B", A002 "C", A005 "F", A127 "End", B000 "Next"; A001 chosen.
class ArrangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m = Model();
        for (auto [slot, name] : std::vector<std::pair<size_t, const char*>>{
                 {0, "A"}, {1, "B"}, {2, "C"}, {5, "F"}, {127, "End"}, {128, "Next"}})
            programs::read_into(m, slot, programs::program(name));
        m.handle(model::request::Select{Selection::stored(0, 1)});
    }
    std::string name(size_t slot) const {
        const library::Program* program = m.program_at(slot);
        return program ? program->name() : "-";
    }
    // The names of slots from..to, "-" for an empty one.
    std::string names(size_t from, size_t to) const {
        std::string text;
        for (size_t slot = from; slot <= to; ++slot) text += (text.empty() ? "" : " ") + name(slot);
        return text;
    }
    void choose(std::vector<size_t> slots) {
        m.pick(slots.front(), PickHow::Only);
        for (size_t i = 1; i < slots.size(); ++i) m.pick(slots[i], PickHow::Toggle);
    }

    struct SlotState {
        std::optional<std::vector<uint8_t>> data;
        bool edited;
        bool unsaved;
        bool operator==(const SlotState&) const = default;
    };
    std::vector<SlotState> state() const {
        std::vector<SlotState> all;
        for (size_t slot = 0; slot < sysex::kSlots; ++slot) {
            const library::Program* program = m.program_at(slot);
            all.push_back({program ? std::optional(program->data) : std::nullopt, m.edited(slot), m.unsaved(slot)});
        }
        return all;
    }

    Model m;
};

TEST_F(ArrangeTest, ClicksChooseOneToggleOrARangeAndTheSelectionIsAlwaysChosen) {
    m.pick(2, PickHow::Toggle);
    EXPECT_EQ(m.selected_slots(), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(m.selection(), Selection::stored(0, 2));
    m.pick(5, PickHow::Range);  // from A002, the last clicked
    EXPECT_EQ(m.selected_slots(), (std::vector<size_t>{2, 3, 4, 5}));
    EXPECT_EQ(m.selection(), Selection::stored(0, 5));
    m.pick(0, PickHow::Range);  // still from A002
    EXPECT_EQ(m.selected_slots(), (std::vector<size_t>{0, 1, 2}));
    // Toggling the selection off selects the next chosen row; the last one stays chosen.
    m.pick(0, PickHow::Toggle);
    EXPECT_EQ(m.selected_slots(), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(m.selection(), Selection::stored(0, 1));
    m.pick(1, PickHow::Only);
    m.pick(1, PickHow::Toggle);
    EXPECT_EQ(m.selected_slots(), (std::vector<size_t>{1}));
    // A range over the rows listed (a search) skips the ones not listed.
    m.pick(128, PickHow::Range, {1, 5, 128});
    EXPECT_EQ(m.selected_slots(), (std::vector<size_t>{1, 5, 128}));
    // An empty slot can be chosen as a paste's target.
    m.pick(3, PickHow::Only);
    EXPECT_EQ(m.selection(), Selection::stored(0, 3));
    EXPECT_EQ(m.selected_slots(), (std::vector<size_t>{3}));
    // A selection made elsewhere leaves the chosen rows behind.
    choose({0, 1});
    m.handle(model::request::Select{Selection::stored(0, 5)});
    EXPECT_EQ(m.selected_slots(), (std::vector<size_t>{5}));
    programs::read_into(m, model::kEditBufferSlot, programs::program("Edit"));  // selects the edit buffer
    ASSERT_EQ(m.selection(), Selection::edit_buffer());
    EXPECT_TRUE(m.selected_slots().empty());
}

TEST_F(ArrangeTest, ChoosingAllTakesEveryRowListed) {
    std::vector<size_t> bank_b(sysex::kPerBank);
    for (size_t i = 0; i < bank_b.size(); ++i) bank_b[i] = sysex::Slot::index_of(1, i);
    m.pick_all(bank_b);
    EXPECT_EQ(m.selected_slots(), bank_b);
    EXPECT_EQ(m.selection(), Selection::stored(1, 0));  // the bank's first Program
    m.pick(0, PickHow::Only);
    m.pick_all({0, 1, 2});
    EXPECT_EQ(m.selection(), Selection::stored(0, 0));  // already listed: stays
}

TEST_F(ArrangeTest, UpAndDownMoveTheChosenProgramsPastTheirNeighbour) {
    struct Case {
        const char* name;
        std::vector<size_t> chosen;
        int by;
        std::string slots_0_to_6;  // afterwards
        std::string label;         // empty: nothing moved, no step
    };
    const Case cases[] = {
        {"one up", {1}, -1, "B A C - - F -", "Move 1 Program to A000"},
        {"one down into an empty slot", {2}, 1, "A B - C - F -", "Move 1 Program to A003"},
        {"a block down", {1, 2}, 1, "A - B C - F -", "Move 2 Programs to A002"},
        {"two apart up", {1, 5}, -1, "B A C - F - -", "Move 2 Programs to A000"},
        {"at the first slot", {0, 1}, -1, "A B C - - F -", ""},
        {"only empty slots", {3, 4}, 1, "A B C - - F -", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        choose(c.chosen);
        m.move_chosen(c.by);
        EXPECT_EQ(names(0, 6), c.slots_0_to_6);
        EXPECT_EQ(m.history().steps.size(), c.label.empty() ? 0u : 1u);
        if (c.label.empty()) continue;
        EXPECT_EQ(m.undo_text(), "Undo: " + c.label);
        // The chosen rows travel with their Programs.
        std::vector<size_t> moved;
        for (size_t slot : c.chosen) moved.push_back(slot + c.by);
        EXPECT_EQ(m.selected_slots(), moved);
    }
}

TEST_F(ArrangeTest, MovesCrossBankEndsButNotTheLastSlot) {
    m.pick(128, PickHow::Only);
    m.move_chosen(-1);
    EXPECT_EQ(name(127), "Next");
    EXPECT_EQ(name(128), "End");
    EXPECT_EQ(m.selection(), Selection::stored(0, 127));

    programs::read_into(m, sysex::kSlots - 1, programs::program("Last"));
    m.pick(sysex::kSlots - 1, PickHow::Only);
    const size_t steps = m.history().steps.size();
    m.move_chosen(1);
    EXPECT_EQ(name(sysex::kSlots - 1), "Last");
    EXPECT_EQ(m.history().steps.size(), steps);
}

TEST_F(ArrangeTest, PasteFillsConsecutiveSlotsAcrossABankEndOrIsRefusedWhole) {
    struct Case {
        const char* name;
        size_t start;
        size_t count;  // copied from A000 on
        std::string status;  // empty: pasted
    };
    const Case cases[] = {
        {"across the end of bank A", 126, 3, ""},
        {"up to the last slot", sysex::kSlots - 3, 3, ""},
        {"past the last slot", sysex::kSlots - 2, 3,
         "Not pasted: 3 Programs from E126 on would run past E127, the last slot."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<size_t> copied;
        for (size_t i = 0; i < c.count; ++i) copied.push_back(i);
        choose(copied);
        m.copy_chosen();
        EXPECT_EQ(m.status(), "Copied 3 Programs.");
        m.pick(c.start, PickHow::Only);
        const auto before = state();
        m.paste();
        if (!c.status.empty()) {
            EXPECT_EQ(m.status(), c.status);
            EXPECT_EQ(m.status_kind(), model::StatusKind::Error);
            EXPECT_TRUE(state() == before);
            EXPECT_TRUE(m.history().steps.empty());
            continue;
        }
        EXPECT_EQ(names(c.start, c.start + c.count - 1), "A B C");
        EXPECT_EQ(m.undo_text(), "Undo: Paste 3 Programs at " + model::place_name(c.start));
        EXPECT_EQ(m.selected_slots(), (std::vector<size_t>{c.start, c.start + 1, c.start + 2}));
        for (size_t slot = c.start; slot < c.start + 3; ++slot) {
            EXPECT_TRUE(m.unsaved(slot)) << slot;  // pasted Programs are changes to save
            EXPECT_FALSE(m.edited(slot)) << slot;  // and their own revert points
        }
        m.undo();
        EXPECT_TRUE(state() == before);
    }
}

TEST_F(ArrangeTest, CutEmptiesTheSlotsInOneStepAndPastesElsewhere) {
    choose({1, 2, 3});  // A003 is empty: nothing to cut there
    m.cut_chosen();
    EXPECT_EQ(names(0, 3), "A - - -");
    EXPECT_EQ(m.undo_text(), "Undo: Cut 2 Programs from A001");
    EXPECT_EQ(m.status(), "Cut 2 Programs.");
    EXPECT_EQ(m.history().steps.size(), 1u);
    // The slots cut lost what the file or the M50 holds there: closing would lose that.
    EXPECT_TRUE(m.unsaved(1));
    EXPECT_TRUE(m.unsaved(2));
    EXPECT_FALSE(m.unsaved(3));  // empty before and after
    EXPECT_EQ(m.unsaved_count(), 2u);
    m.pick(10, PickHow::Only);
    m.paste();
    EXPECT_EQ(names(10, 11), "B C");
    m.undo();
    m.undo();
    EXPECT_EQ(names(0, 3), "A B C -");
    EXPECT_EQ(names(10, 11), "- -");
    EXPECT_EQ(m.selected_slots(), (std::vector<size_t>{1, 2, 3}));  // chosen again as before the cut
    EXPECT_EQ(m.unsaved_count(), 0u);
}

TEST_F(ArrangeTest, DroppingMovesCopiesOrSwaps) {
    struct Case {
        const char* name;
        std::vector<size_t> from;
        size_t to;
        bool copy;
        std::string slots_0_to_6;
        std::string label;
    };
    const Case cases[] = {
        {"one onto another swaps", {0}, 5, false, "F B C - - A -", "Swap A000 and A005"},
        {"one onto an empty slot moves", {0}, 4, false, "- B C - A F -", "Move 1 Program to A004"},
        {"several move; overwritten and left sources", {0, 1}, 1, false, "- A B - - F -", "Move 2 Programs to A001"},
        {"several onto others overwrite them", {1, 2}, 4, false, "A - - - B C -", "Move 2 Programs to A004"},
        {"with Ctrl, copies", {1, 2}, 5, true, "A B C - - B C", "Copy 2 Programs to A005"},
        {"with Ctrl, one onto another copies", {0}, 1, true, "A A C - - F -", "Copy 1 Program to A001"},
        {"empty rows are not dragged", {0, 3}, 5, false, "F B C - - A -", "Swap A000 and A005"},
        {"onto itself", {1}, 1, false, "A B C - - F -", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        m.handle(model::request::Drop{c.from, c.to, c.copy});
        EXPECT_EQ(names(0, 6), c.slots_0_to_6);
        EXPECT_EQ(m.undo_text(), c.label.empty() ? "" : "Undo: " + c.label);
        if (!c.label.empty()) {
            EXPECT_EQ(m.selection(), Selection::stored(0, static_cast<uint8_t>(c.to)));
        }
    }
    SetUp();
    m.drop({0, 1, 2}, sysex::kSlots - 2, false);
    EXPECT_EQ(m.status(), "Not moved: 3 Programs from E126 on would run past E127, the last slot.");
    EXPECT_EQ(names(0, 2), "A B C");
}

TEST_F(ArrangeTest, AMovedProgramKeepsItsRevertPointAndUndoRedoRestoreEverything) {
    // A000 edited since read; A001 read; A002 saved as it is.
    m.handle(model::request::Select{Selection::stored(0, 0)});
    m.rename("A edited");
    m.end_step();
    const std::vector<uint8_t> a_as_read = programs::program_data("A");
    ASSERT_TRUE(m.edited(0));
    const auto before = state();
    const size_t steps = m.history().steps.size();

    m.drop({0}, 2, false);  // swap A000 and A002
    EXPECT_EQ(name(2), "A edited");
    EXPECT_TRUE(m.edited(2));   // the edited mark went with it
    EXPECT_FALSE(m.edited(0));  // C is as read
    EXPECT_TRUE(m.unsaved(0));  // both slots now differ from what the file or the M50 holds
    EXPECT_TRUE(m.unsaved(2));
    EXPECT_EQ(m.unsaved_count(), 2u);
    const auto after = state();

    m.undo();
    EXPECT_TRUE(state() == before);
    EXPECT_EQ(m.history().steps.size(), steps + 1);
    m.redo();
    EXPECT_TRUE(state() == after);
    EXPECT_EQ(m.selection(), Selection::stored(0, 2));

    // Revert at its new place goes back to the Program as it was read.
    m.revert();
    EXPECT_EQ(m.program_at(2)->data, a_as_read);
    // Moved back, nothing is left to save there.
    m.drop({2}, 0, false);
    EXPECT_FALSE(m.unsaved(2));
    EXPECT_TRUE(m.unsaved(0) == false && m.edited(0) == false);
}

// A sound from outside the library (the collection) placed into a slot: one step of its own,
// named for the sound, that leaves the clipboard alone.
TEST_F(ArrangeTest, AProgramFromOutsideIsPlacedInOneStepThatUndoTakesBack) {
    struct Case {
        const char* name;
        size_t to;
        std::string label;  // empty: refused
    };
    const Case cases[] = {
        {"over a Program", 2, "Copy \u201CWarm Pad\u201D to A002"},
        {"into an empty slot of another bank", 130, "Copy \u201CWarm Pad\u201D to B002"},
        {"the last slot", sysex::kSlots - 1, "Copy \u201CWarm Pad\u201D to E127"},
        {"the edit buffer is no slot", model::kEditBufferSlot, ""},
    };
    const library::Program sound{programs::program_data("Warm Pad"), "Collection", 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        choose({0});
        m.copy_chosen();
        const auto before = state();
        m.handle(model::request::Place{sound, c.to});
        if (c.label.empty()) {
            EXPECT_TRUE(state() == before);
            EXPECT_TRUE(m.history().steps.empty());
            continue;
        }
        EXPECT_EQ(m.program_at(c.to)->data, sound.data);
        EXPECT_EQ(m.undo_text(), "Undo: " + c.label);
        EXPECT_EQ(m.status(), c.label + ".");
        EXPECT_EQ(m.selection(), model::selection_of(c.to));
        EXPECT_EQ(m.selected_slots(), std::vector<size_t>{c.to});
        EXPECT_TRUE(m.unsaved(c.to));
        EXPECT_FALSE(m.edited(c.to));  // its own revert point
        ASSERT_EQ(m.clipboard().size(), 1u);
        EXPECT_EQ(m.clipboard().front().name(), "A");
        const auto after = state();
        m.undo();
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(m.selection(), Selection::stored(0, 0));
        m.redo();
        EXPECT_TRUE(state() == after);
    }
}

TEST_F(ArrangeTest, ProgramsAndACombinationPlacedTogetherAreOneStep) {
    const size_t combination = model::kFirstCombinationSlot + 3;
    model::request::PlaceAll all;
    all.slots = {2, 200, combination, model::kEditBufferSlot};  // the edit buffer is no slot
    all.programs = {{programs::program_data("Warm Pad"), "File", 0},
                    {programs::program_data("Bass"), "File", 0},
                    {std::vector<uint8_t>(sysex::kCombinationObject.size, 3), "File", 0},
                    {programs::program_data("Lost"), "File", 0}};
    all.label = "Add 2 Programs and Combination A003 from set.syx";
    const auto before = state();
    const std::optional<std::vector<uint8_t>> edit_buffer =
        m.program_at(model::kEditBufferSlot) ? std::optional(m.program_at(model::kEditBufferSlot)->data) : std::nullopt;
    m.handle(all);
    EXPECT_EQ(m.program_at(2)->data, all.programs[0].data);
    EXPECT_EQ(m.program_at(200)->data, all.programs[1].data);
    EXPECT_EQ(m.program_at(combination)->data, all.programs[2].data);
    EXPECT_EQ(m.history().steps.size(), 1u);
    EXPECT_EQ(m.undo_text(), "Undo: " + all.label);

    m.undo();
    EXPECT_TRUE(state() == before);
    EXPECT_FALSE(m.program_at(combination));
    EXPECT_EQ(m.program_at(model::kEditBufferSlot) ? std::optional(m.program_at(model::kEditBufferSlot)->data)
                                                   : std::nullopt,
              edit_buffer);
}

TEST_F(ArrangeTest, RowsClickedArriveAsRequests) {
    m.handle(model::request::Choose{5, PickHow::Only, {}});
    m.handle(model::request::Choose{1, PickHow::Range, {0, 1, 2, 3, 4, 5}});
    EXPECT_EQ(m.selected_slots(), (std::vector<size_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(m.selection(), Selection::stored(0, 1));
}

}  // namespace
