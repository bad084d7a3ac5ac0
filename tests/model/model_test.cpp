// The model's operations, driven directly: edits, steps, undo and redo, revert points,
// unsaved changes, files, reads from the M50 and the worker's events.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "model/model.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"
#include "sysex/kinds.hpp"

namespace {

using namespace std::chrono_literals;
using model::Model;
using model::Selection;
using model::StatusKind;
namespace fs = std::filesystem;

// A number field with room for 73 and 80.
const params::Field& level_field() {
    // Takes the first field that accepts the values the drags use, 73 to 90. An offset of 24 or
    // more keeps it clear of the name, so level edits and renames do not touch the same bytes.
    for (const params::Field& f : params::object("program").fields)
        if (f.kind == params::Kind::Number && f.min <= 0 && f.max >= 100 && f.off >= 24) return f;
    // Thrown while the fixture's level member is being initialised, so a parameter map without
    // such a field fails the tests before SetUp runs.
    throw std::runtime_error("no number field");
}

// Starts each test with "Strings" (level 73) in slot 0, "Brass" in slot 5 and slot 0 selected.
// Time moves only when a test advances clock, and effects collects what requests return until
// sends() counts it.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        library::Program strings = programs::program("Strings");
        // Set before the Program is read in, so 73 belongs to the revert point and is not an edit.
        // The tests count on an empty history at this point.
        level.set(strings.data, 73);
        programs::read_into(m, 0, strings);
        programs::read_into(m, 5, programs::program("Brass"));
        m.handle(model::request::Select{Selection::stored(0, 0)});
    }
    // Only for a filled slot: program_at gives null for an empty one, and the result is
    // dereferenced here.
    int64_t level_of(size_t slot) const { return level.get(m.program_at(slot)->data); }
    // A drag of the selected Program's level, one value per frame, then the release.
    void drag_to(int64_t to) {
        const int64_t from = level_of(model::slot_of(m.selection()));
        // Steps by one towards the target and includes it: from 73 to 80 it sets 74, 75 and so on
        // up to 80. When the two are equal the start already meets the end condition, so nothing
        // is set and only end_gesture runs.
        for (int64_t v = from + (to > from ? 1 : -1); v != to + (to > from ? 1 : -1); v += (to > from ? 1 : -1))
            m.set_value(level, v, "OSC1 Level");
        m.end_gesture();
    }
    // A panel's request; what it leaves waits with the rest for sends().
    void handle(const model::Request& request) {
        for (model::Effect& effect : m.handle(request)) effects.push_back(std::move(effect));
    }
    size_t sends() {
        // Effects of operations called directly on m, such as m.tick(), are still held by the
        // model, so they join those that handle() has put aside.
        for (model::Effect& effect : m.take_effects()) effects.push_back(std::move(effect));
        size_t count = 0;
        // Exchanging with an empty list means that each call counts only what has come since the
        // last one. Jobs other than Send, such as WriteRange, are dropped without being counted.
        for (const midi::Job& job : model::jobs_of(std::exchange(effects, {})))
            count += std::holds_alternative<midi::job::Send>(job);
        return count;
    }
    model::Effects effects;

    // The model asks this function for the time, so a test can pass a delay by adding to clock
    // instead of sleeping.
    Model m{{[this] { return clock; },
             [] { return common::Expected<fs::path>(fs::temp_directory_path() / "patchwell-model-backups"); }}};
    const params::Field& level = level_field();
    model::Clock::time_point clock = model::Clock::time_point() + 1h;
};

fs::path write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The process id in the folder name keeps test processes that run at the same time from
    // overwriting each other's files.
    const fs::path folder = fs::temp_directory_path() / ("patchwell-model-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return folder / name;
}

TEST_F(ModelTest, ADragIsOneStepNamedByItsFieldValuesAndSlot) {
    // Seven set_value calls, 74 to 80, are expected to merge into one step whose text gives only
    // the first and last values.
    drag_to(80);
    ASSERT_EQ(m.history().steps.size(), 1u);
    EXPECT_EQ(m.undo_text(), "Undo: OSC1 Level " + level.format(73) + " \u2192 " + level.format(80) + " (A000)");
    EXPECT_EQ(m.redo_text(), "");
    // Only the changed bytes are kept.
    ASSERT_EQ(m.history().steps[0].changes.size(), 1u);
    size_t kept = 0;
    // Adds up the bytes over all runs of the step. The bound of 2 leaves room for the level
    // field's own bytes but not for a copy of the whole Program.
    for (const model::ByteRun& run : m.history().steps[0].changes[0].runs) kept += run.after.size();
    EXPECT_LE(kept, 2u);

    drag_to(75);  // a second drag is a second step
    EXPECT_EQ(m.history().steps.size(), 2u);
}

TEST_F(ModelTest, AGestureThatEndsWhereItBeganLeavesNoStep) {
    m.set_value(level, 74, "OSC1 Level");
    // The value is back at 73 when the gesture ends, so there is no difference to keep as a step.
    m.set_value(level, 73, "OSC1 Level");
    m.end_gesture();
    EXPECT_FALSE(m.history().can_undo());
}

TEST_F(ModelTest, UndoAndRedoWithoutLimitSelectTheSlotAndPageAndSendLive) {
    m.apply(midi::event::Connected{"in", "out"});
    handle(model::request::ShowPage{3});
    // Even turns drag to 90 and odd ones to 73, so each of the 300 drags changes the value and
    // leaves a step. The last, i = 299, ends at 73.
    for (int i = 0; i < 300; ++i) drag_to(i % 2 ? 73 : 90);
    // Moves to another slot and page, so that the checks after the undos can tell whether undo
    // brings back slot 0 and page 3.
    handle(model::request::Select{Selection::stored(0, 5)});
    handle(model::request::ShowPage{0});
    // The last drag's live send goes out, so the one the undos make is seen.
    clock += 1h;
    handle(model::request::Tick{});
    ASSERT_FALSE(m.live_due());
    // Empties the collected effects, so the count after the undos starts from zero.
    sends();  // what the setup sent

    for (int i = 0; i < 300; ++i) m.undo();
    EXPECT_FALSE(m.history().can_undo());
    EXPECT_EQ(level_of(0), 73);
    EXPECT_EQ(m.selection(), Selection::stored(0, 0));
    EXPECT_EQ(m.page(), 3u);
    ASSERT_TRUE(m.live_due());
    clock += 1s;
    m.tick();
    // 300 undos in a row lead to a single live send, made by the tick once the time has passed.
    EXPECT_EQ(sends(), 1u);

    // The 299th redo repeats the drag with i = 298, which went to 90. The one after it repeats the
    // last drag, to 73.
    for (int i = 0; i < 299; ++i) m.redo();
    EXPECT_EQ(level_of(0), 90);
    m.redo();
    EXPECT_EQ(level_of(0), 73);
    EXPECT_FALSE(m.history().can_redo());
}

TEST_F(ModelTest, AChangeAfterUndoDropsTheStepsUndone) {
    drag_to(80);
    drag_to(85);
    m.undo();
    EXPECT_TRUE(m.history().can_redo());
    m.rename("Strings 2");
    m.end_gesture();
    EXPECT_FALSE(m.history().can_redo());
    // The drag to 80 and the rename remain. Had the undone drag to 85 been kept, there would be
    // three.
    EXPECT_EQ(m.history().steps.size(), 2u);
    EXPECT_EQ(m.undo_text(), "Undo: Name \u201CStrings\u201D \u2192 \u201CStrings 2\u201D (A000)");
}

TEST_F(ModelTest, ANameEditIsOneStepUntilTheFieldIsLeft) {
    // Each rename stands for one keystroke. None of them closes the step, so the undo below goes
    // straight back to "Strings" and not to "Sof".
    for (const char* typed : {"S", "So", "Sof", "Soft"}) m.rename(typed);
    m.end_gesture();
    EXPECT_EQ(m.history().steps.size(), 1u);
    m.undo();
    EXPECT_EQ(m.program_at(0)->name(), "Strings");
}

TEST_F(ModelTest, RevertIsAStepAndUndoable) {
    drag_to(80);
    // Edited means different from the revert point, here 80 against the 73 read in by SetUp.
    ASSERT_TRUE(m.edited(0));
    m.revert();
    EXPECT_EQ(level_of(0), 73);
    EXPECT_FALSE(m.edited(0));
    EXPECT_EQ(m.undo_text(), "Undo: Revert A000");
    // Undoing the revert restores the data but leaves the revert point at 73, which is why the
    // slot counts as edited again.
    m.undo();
    EXPECT_EQ(level_of(0), 80);
    EXPECT_TRUE(m.edited(0));
}

TEST_F(ModelTest, UnsavedUntilSavedOrWrittenAndAgainAfterUndo) {
    // Programs read in by SetUp do not count as unsaved.
    EXPECT_EQ(m.unsaved_count(), 0u);
    drag_to(80);
    handle(model::request::Select{Selection::stored(0, 5)});
    m.rename("Horns");
    m.end_gesture();
    EXPECT_TRUE(m.unsaved(0));
    EXPECT_EQ(m.unsaved_count(), 2u);

    m.mark_saved({0});
    EXPECT_FALSE(m.unsaved(0));
    // Slot 5 is selected, so this writes it to its own place, A005. The RangeWritten event below
    // stands in for the M50's acceptance.
    m.write(0, 5);
    EXPECT_TRUE(m.unsaved(5));  // until the M50 accepted it
    m.apply(midi::event::RangeWritten{1, 1, std::nullopt, "", false, false, ""});
    EXPECT_FALSE(m.unsaved(5));
    EXPECT_EQ(m.unsaved_count(), 0u);

    // Unsaved depends on the data: undo moves the slot away from what was written, and redo makes
    // it match again.
    m.undo();  // the name
    EXPECT_TRUE(m.unsaved(5));
    m.redo();
    EXPECT_FALSE(m.unsaved(5));  // back to what was written
}

TEST_F(ModelTest, OpeningAFileOverOccupiedSlotsIsOneStepAndTheFilesProgramsBecomeRevertPoints) {
    // Leaves slot 0 at 80 with a revert point of 73, two different values, so the end of the test
    // can check that undo restores both.
    drag_to(80);
    // The first dump lands on the occupied slot 0, the second on the empty slot 9.
    const fs::path file = write_file("bank.syx", programs::joined({programs::dump("From file", true, 0, 0),
                                                                   programs::dump("New", true, 0, 9)}));
    ASSERT_TRUE(m.open_file(file));
    EXPECT_EQ(m.status(), "bank.syx: 2 Programs");
    EXPECT_EQ(m.program_at(0)->name(), "From file");
    EXPECT_FALSE(m.edited(0));
    EXPECT_FALSE(m.unsaved(0));
    EXPECT_EQ(m.undo_text(), "Undo: Open bank.syx");

    // Revert after an edit goes back to the file's Program, not to the one before it.
    m.rename("Changed");
    m.end_gesture();
    m.revert();
    EXPECT_EQ(m.program_at(0)->data, programs::program_data("From file"));

    m.undo();  // the Revert
    m.undo();  // the name
    m.undo();  // the file
    EXPECT_EQ(m.program_at(0)->name(), "Strings");
    EXPECT_EQ(level_of(0), 80);
    // Undoing the open also brings back the earlier revert point, so slot 0 is edited again and
    // the revert below gives 73, not the file's Program.
    EXPECT_TRUE(m.edited(0));
    EXPECT_TRUE(m.program_at(9));  // filling an empty slot is not in the step
    m.revert();
    EXPECT_EQ(level_of(0), 73);
}

TEST_F(ModelTest, OpeningIntoEmptySlotsOrFailingLeavesNoStep) {
    // Bank 1, number 1 is empty after SetUp, so opening this file replaces nothing that undo would
    // have to restore.
    const fs::path file = write_file("more.syx", programs::joined({programs::dump("New", true, 1, 1)}));
    ASSERT_TRUE(m.open_file(file));
    EXPECT_FALSE(m.history().can_undo());
    EXPECT_FALSE(m.open_file(file.parent_path() / "missing.syx"));
    EXPECT_EQ(m.status_kind(), StatusKind::Error);
    EXPECT_FALSE(m.history().can_undo());
}

// A file of every kind opened in the window keeps its other kinds, and saving everything
// writes them back as they came, after the Programs.
TEST_F(ModelTest, OpeningAFileKeepsItsOtherKindsForSaving) {
    const auto stored = [](const sysex::ObjectKind& kind, uint8_t bank, uint16_t index, size_t size, uint8_t fill) {
        return sysex::Dump::stored_at({kind.kind, bank, index}, sysex::Bytes(size, fill), 0);
    };
    // Each kind has its own fill byte, so a message that is lost, altered or out of order shows up
    // in the byte comparison.
    const sysex::Bytes others = programs::joined(
        {stored(sysex::kCombinationObject, 1, 10, 2628, 0x11), stored(sysex::kGlobalObject, 0, 0, 8720, 0x22),
         stored(sysex::kDrumKitObject, 0, 7, 1024, 0x33), stored(sysex::kArpeggioPatternObject, 0, 1027, 512, 0x44)});
    sysex::Bytes file_bytes = programs::joined({programs::dump("Pad", true, 0, 3)});
    file_bytes.insert(file_bytes.end(), others.begin(), others.end());
    ASSERT_TRUE(m.open_file(write_file("all.syx", file_bytes)));
    EXPECT_EQ(m.status(), "all.syx: 1 Program; also 1 Combination, 1 Global, 1 Drum Kit, 1 Arpeggio Pattern");
    EXPECT_EQ(m.program_at(3)->name(), "Pad");
    sysex::Bytes saved;
    for (const sysex::Bytes& message : m.library().messages(0, std::nullopt))
        saved.insert(saved.end(), message.begin(), message.end());
    // Guards the subtraction below, which would point before the start of saved if fewer bytes
    // came back.
    ASSERT_GE(saved.size(), others.size());
    // Compares only the tail. The messages before it hold the Programs, including those from
    // SetUp, which were not in the file.
    EXPECT_TRUE(std::equal(others.begin(), others.end(), saved.end() - static_cast<long>(others.size())));
}

TEST_F(ModelTest, ProgramsReadFromTheM50ReplaceSlotsAsSteps) {
    drag_to(80);
    m.apply(midi::event::DumpReceived{programs::dump("Read", true, 0, 0)});
    EXPECT_EQ(m.status(), "Read A000");
    // The Program read becomes the new revert point, so the earlier drag no longer counts as an
    // edit.
    EXPECT_FALSE(m.edited(0));
    EXPECT_EQ(m.undo_text(), "Undo: Read A000 from the M50");

    // A bank read is one step, however many slots it replaces.
    m.apply(midi::event::BankProgress{"bank A", 0, 128});
    m.apply(midi::event::DumpReceived{programs::dump("One", true, 0, 0)});
    m.apply(midi::event::BankProgress{"bank A", 1, 128});
    m.apply(midi::event::DumpReceived{programs::dump("Five", true, 0, 5)});
    m.apply(midi::event::BankProgress{"bank A", 2, 128});
    m.apply(midi::event::BankRead{2, 2, "", {}});
    // The drag, the single read and the bank read. Both dumps between the first BankProgress and
    // BankRead share the third step, so one undo restores slots 0 and 5.
    EXPECT_EQ(m.history().steps.size(), 3u);
    m.undo();
    EXPECT_EQ(m.program_at(0)->name(), "Read");
    EXPECT_EQ(m.program_at(5)->name(), "Brass");
}

TEST_F(ModelTest, ADumpTheLibraryRefusesChangesNothing) {
    sysex::Dump short_data = programs::dump("Short", true, 0, 0);
    // Two ways to be refused: data cut to 100 bytes, and whole Program data under another kind
    // number. Neither may touch the slot or leave a step.
    short_data.data.resize(100);
    sysex::Dump other_kind = programs::dump("Kind", true, 0, 0);
    other_kind.kind = 1;
    for (const sysex::Dump& dump : {short_data, other_kind}) {
        m.apply(midi::event::DumpReceived{dump});
        EXPECT_EQ(m.program_at(0)->name(), "Strings");
        EXPECT_FALSE(m.history().can_undo());
    }
}

// Status texts count Programs, as the user does, in the right number.
TEST_F(ModelTest, StatusTextsCountProgramsInTheRightNumber) {
    struct Case {
        std::function<void(Model&)> act;
        std::string status;
    };
    const fs::path one = write_file("one.syx", programs::joined({programs::dump("Only", true, 1, 0)}));
    const Case cases[] = {
        {[&](Model& m) { m.open_file(one); }, "one.syx: 1 Program"},
        {[](Model& m) { m.apply(midi::event::BankRead{1, 1, "", {}}); }, "Read 1 of 1 Program."},
        {[](Model& m) { m.apply(midi::event::BankRead{2, 128, "", {}}); }, "Read 2 of 128 Programs."},
        {[](Model& m) {
             // Copy takes slot 0, which the loop below has chosen. Choosing slot 9 afterwards sets
             // where the paste goes.
             m.handle(model::request::Copy{});
             m.handle(model::request::Choose{9, model::PickHow::Only, {}});
             m.handle(model::request::Paste{});
         },
         "Pasted 1 Program at A009."},
        {[](Model& m) {
             m.handle(model::request::ChooseAll{{0, 5}});
             m.handle(model::request::Copy{});
             m.handle(model::request::Choose{20, model::PickHow::Only, {}});
             m.handle(model::request::Paste{});
         },
         "Pasted 2 Programs at A020."},
    };
    for (const Case& c : cases) {
        // A new model for each case, so that no status, clipboard or filled slot carries over from
        // the one before.
        Model fresh;
        programs::read_into(fresh, 0, programs::program("Strings"));
        programs::read_into(fresh, 5, programs::program("Brass"));
        fresh.handle(model::request::Choose{0, model::PickHow::Only, {}});
        c.act(fresh);
        EXPECT_EQ(fresh.status(), c.status);
    }
}

TEST_F(ModelTest, EventsSetStatusProgressAndConnection) {
    struct Case {
        midi::Event event;
        std::string status;
        StatusKind kind;
        bool connected;
    };
    const Case cases[] = {
        {midi::event::BankProgress{"bank C", 7, 128}, "Reading bank C\u2026 7 / 128", StatusKind::Neutral, true},
        {midi::event::BankRead{128, 128, "", {}}, "Read 128 of 128 Programs.", StatusKind::Success, true},
        {midi::event::BankRead{127, 128, "", {"C004"}},
         "Read 127 of 128 Programs. The M50's answer for C004 was not a whole Program.", StatusKind::Error, true},
        {midi::event::Failed{"The M50 answered the request for A005 with something other than a whole Program; "
                             "nothing was read."},
         "The M50 answered the request for A005 with something other than a whole Program; nothing was read.",
         StatusKind::Error, true},
        {midi::event::Failed{"Could not open the input: busy", true}, "Could not open the input: busy",
         StatusKind::Error, false},
    };
    for (const Case& c : cases) {
        Model fresh;
        // Connected first, so that the last check shows whether the event itself ended the
        // connection. Failed does so only in the case that passes true as its second value.
        fresh.apply(midi::event::Connected{"in", "out"});
        fresh.apply(c.event);
        EXPECT_EQ(fresh.status(), c.status);
        EXPECT_EQ(fresh.status_kind(), c.kind) << c.status;
        EXPECT_EQ(fresh.connection().has_value(), c.connected) << c.status;
    }
    // This model never gets a Connected event: the progress pair, done and total, is kept without
    // one.
    Model progress;
    progress.apply(midi::event::BankProgress{"bank C", 7, 128});
    EXPECT_EQ(progress.bank_progress(), (std::pair<size_t, size_t>{7, 128}));
}

TEST_F(ModelTest, RequestsFromPanelsGoThroughTheOperations) {
    m.apply(midi::event::Connected{"in", "out"});
    handle(model::request::Select{Selection::stored(0, 5)});
    EXPECT_EQ(m.selection(), Selection::stored(0, 5));
    EXPECT_EQ(sends(), 1u);  // a stored Program is heard when chosen
    handle(model::request::Select{Selection::stored(0, 6)});  // an empty slot is not chosen
    EXPECT_EQ(m.selection(), Selection::stored(0, 5));
    handle(model::request::Rename{"Horns"});
    // Closes the rename's step, so the Undo that follows takes back the whole name.
    handle(model::request::EndStep{});
    handle(model::request::Undo{});
    EXPECT_EQ(m.program_at(5)->name(), "Brass");
    handle(model::request::Redo{});
    EXPECT_EQ(m.program_at(5)->name(), "Horns");
    handle(model::request::ShowPage{4});
    EXPECT_EQ(m.page(), 4u);
    // Calls the model directly instead of the fixture's handle(), because the job itself is
    // examined here and not just counted.
    const std::vector<midi::Job> jobs = model::jobs_of(m.handle(model::request::Write{1, 2}));
    ASSERT_EQ(jobs.size(), 1u);
    const auto& write = std::get<midi::job::WriteRange>(jobs[0]);
    ASSERT_EQ(write.programs.size(), 1u);
    EXPECT_EQ(write.programs[0].bank, 1);
    EXPECT_EQ(write.programs[0].number, 2);
    // The data comes from the selected slot 5, while the bank and number above are the target,
    // B002.
    EXPECT_EQ(write.programs[0].data, m.program_at(5)->data);
    EXPECT_TRUE(write.keep_backup);
    EXPECT_EQ(m.status(), "Writing to B002…");
}

// Spaces are trimmed at the ends but kept inside, and each forbidden character becomes one
// underscore. For ".." only the first dot is replaced, which with the extension gives "_..syx". An
// empty name leaves just the extension.
TEST(PresetFileName, CharactersAFileNameCannotHoldAreReplaced) {
    const std::pair<std::string, std::string> cases[] = {
        {"Pad", "Pad.syx"},
        {"AC/DC Lead", "AC_DC Lead.syx"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i.syx"},
        {"  Padded  ", "Padded.syx"},
        {"..", "_..syx"},
        {"", ".syx"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(model::preset_file_name(name, ".syx"), file) << name;
}

}  // namespace
