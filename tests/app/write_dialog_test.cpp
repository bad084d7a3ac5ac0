// The Write dialog's range choices and the buttons of a run under way or ended, and
// "Show backups" in the status bar.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "harness.hpp"
#include "support/combinations.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

using app::Selection;
namespace fs = std::filesystem;

// Taking the jobs empties the queue, so a second call sees just what was queued since. Jobs of
// other kinds are dropped along the way, so a test that needs them must call take_jobs itself.
std::vector<midi::job::WriteRange> range_writes(harness::Ui& ui) {
    std::vector<midi::job::WriteRange> out;
    for (const midi::Job& job : ui.take_jobs())
        if (const auto* write = std::get_if<midi::job::WriteRange>(&job)) out.push_back(*write);
    return out;
}

// Names come out in the order of the job and carry bank and number alone. A Combination in A002
// reads "A002" here, the same as a Program would, so tests that care also check the job's kind.
std::vector<std::string> targets(const midi::job::WriteRange& job) {
    std::vector<std::string> names;
    for (const auto& p : job.programs) names.push_back(sysex::slot_name(p.bank, p.number));
    return names;
}

// Picks "other slots" in the Write dialog, which offers each object's own slot first.
void elsewhere(harness::Ui& ui) {
    // The wording differs between one object and several, and so does the choice that leads
    // elsewhere, so the current text decides which one to pick. ASSERT_TRUE returns from this
    // helper alone; the calling test goes on after a failure here.
    const ui::Item* where = ui.find("where");
    ASSERT_TRUE(where);
    ui.choose("where", where->text == "In its own slot" ? "In another slot:" : "In other slots, from:");
    ui.frame();
}

// Bank A holds A000, A001 and A003; A001 is selected, and the dialog is open.
struct Window {
    // Held by value, so every Window starts with a fresh app and model, and cases in a loop cannot
    // see each other's programs or jobs.
    harness::Ui ui;
    explicit Window(harness::Options options = {}) : ui(std::move(options)) {
        for (size_t slot : {0, 1, 3})
            programs::read_into(app().model, slot, programs::program("P" + std::to_string(slot)));
        // Connected comes from the test itself, as no real port is opened. Two frames then let the
        // window settle before its button is clicked by label.
        app().model.apply(midi::event::Connected{"M50 In", "M50 Out"});
        app().model.handle(model::request::Select{Selection::stored(0, 1)});
        ui.frame(2);
        // Whatever the setup queued is thrown away, so later calls of range_writes see the
        // dialog's jobs alone.
        ui.take_jobs();
        // With the ellipsis this is the button that opens the dialog; the plain "Write" inside the
        // dialog starts the run.
        ui.click("Write\u2026");
        ui.frame();
    }
    app::App& app() { return ui.app(); }
    // Chooses what to write and where, and clicks Write.
    midi::job::WriteRange write(std::string_view scope, std::string_view bank, uint8_t number) {
        // The order matters: the bank field "wb" is not shown while objects go to their own slots,
        // so elsewhere must come before it. The number is set straight in the view's state and
        // takes effect in the frame that follows.
        ui.choose("scope", scope);
        elsewhere(ui);
        ui.choose("wb", bank);
        app().write_view.number = number;
        ui.frame();
        ui.click("Write");
        ui.frame();
        auto writes = range_writes(ui);
        // A function that returns a value cannot use ASSERT, so a missing job is reported here and
        // an empty one returned. The caller's own checks then fail too, rather than reading past
        // the end.
        EXPECT_EQ(writes.size(), 1u);
        return writes.empty() ? midi::job::WriteRange{} : writes.front();
    }
};

// The title says what the dialog writes, and its buttons lie whole inside it and the
// window at every content scale.
TEST(WriteDialogRange, TitledByWhatItWritesWithButtonsWholeAtEveryScale) {
    const auto inside = [](const ui::Item& item, ImVec2 min, ImVec2 max) {
        // Edges count as inside, so an item may touch the border of its container.
        return item.min.x >= min.x && item.min.y >= min.y && item.max.x <= max.x && item.max.y <= max.y;
    };
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        Window w(harness::Options::with_display(ImVec2(1440, 920), scale));
        // The dialog opens on the single selected Program. Choosing the bank changes the count in
        // the title once the next frame has been drawn.
        EXPECT_EQ(w.ui.find("write title")->text, "Write 1 Program\u2026");
        w.ui.choose("scope", "Bank A (3 Programs)");
        w.ui.frame();
        EXPECT_EQ(w.ui.find("write title")->text, "Write 3 Programs\u2026");
        const ui::Item* dialog = w.ui.find("write window");
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(inside(*dialog, ImVec2(0, 0), ImVec2(1440, 920)));
        // No frame runs between finding the dialog and finding its buttons, so their rectangles
        // belong to the same drawing.
        for (const char* button : {"Write", "Cancel"}) {
            const ui::Item* item = w.ui.find(button);
            ASSERT_TRUE(item) << button;
            EXPECT_TRUE(inside(*item, dialog->min, dialog->max)) << button;
        }
    }
}

TEST(WriteDialogRange, EachChoiceWritesItsPrograms) {
    struct Case {
        std::string scope;
        std::vector<std::string> targets;
    };
    const Case cases[] = {{"This Program (A001)", {"B010"}},
                          {"The selected Programs (1)", {"B010"}},
                          // The bank keeps its gap: A003 goes three slots after A000.
                          {"Bank A (3 Programs)", {"B010", "B011", "B013"}}};
    for (const Case& c : cases) {
        Window w;
        const auto job = w.write(c.scope, "Bank B", 10);
        EXPECT_EQ(targets(job), c.targets) << c.scope;
        // A first write asks for a backup; the jobs sent by Resume and by "Write without a backup"
        // in the tests below do not.
        EXPECT_TRUE(job.keep_backup) << c.scope;
        // The progress line shows as soon as the job is queued, before any event has come back
        // from the run.
        EXPECT_EQ(w.ui.find("write progress") != nullptr, true) << c.scope;
    }
}

// The check looks at the last target, not at how many Programs there are: from 126, the offsets 0,
// 1 and 3 end at 129, past the last number, 127.
TEST(WriteDialogRange, ARangePastTheLastSlotIsRefusedWithItsReason) {
    Window w;
    w.ui.choose("scope", "Bank A (3 Programs)");
    elsewhere(w.ui);
    w.ui.choose("wb", std::string("Bank ") + sysex::bank_letter(sysex::kBanks - 1));
    w.app().write_view.number = 126;
    w.ui.frame();
    const std::string last = sysex::slot_name(sysex::kBanks - 1, 127);
    const std::string start = sysex::slot_name(sysex::kBanks - 1, 126);
    ASSERT_TRUE(w.ui.find("write refused"));
    // The sentence counts slots, not objects: A000 to A003 spans four slots although the bank
    // holds three Programs.
    EXPECT_EQ(w.ui.find("write refused")->text,
              "4 Programs from " + start + " would run past " + last + ", the M50's last slot. Choose an earlier start.");
    EXPECT_FALSE(w.ui.is_enabled("Write"));
    // Clicked although disabled, to show that a refused range queues nothing.
    w.ui.click("Write");
    EXPECT_TRUE(range_writes(w.ui).empty());
    // One slot earlier the bank fits.
    w.app().write_view.number = 124;
    w.ui.frame();
    EXPECT_FALSE(w.ui.find("write refused"));
    // From 124 the offsets 0, 1 and 3 give 124, 125 and 127, so the range ends exactly on the last
    // slot. Here the text counts the three Programs, not the four slots they span.
    EXPECT_EQ(w.ui.find("write range")->text, "3 Programs into " + sysex::slot_name(sysex::kBanks - 1, 124) +
                                                   "\u2013" + last + ".");
    EXPECT_TRUE(w.ui.is_enabled("Write"));
}

TEST(WriteDialogRange, AStopShowsTheSentenceAndResumeWritesFromThere) {
    Window w;
    const auto job = w.write("Bank A (3 Programs)", "Bank B", 0);
    // The test plays the part of the MIDI side: it posts the events a run would send, and the
    // dialog follows them without an instrument.
    w.ui.post(midi::event::Writing{2, 3});
    w.ui.frame();
    EXPECT_EQ(w.ui.find("write progress")->text, "Writing 2 of 3");
    // One of three is written, and the run stopped at index 1 of the job's list. The job's targets
    // are B000, B001 and B003, so index 1 is B001, the slot the result names.
    w.ui.post(midi::event::RangeWritten{1, 3, 1, "The M50 refused: Memory Protect is on.", false, false, ""});
    w.ui.frame();
    EXPECT_EQ(w.ui.find("write result")->text,
              "Stopped at B001: The M50 refused: Memory Protect is on. Wrote 1 of 3 Programs.");
    w.ui.click("Resume");
    w.ui.frame();
    const auto rest = range_writes(w.ui);
    ASSERT_EQ(rest.size(), 1u);
    // Resume starts with the Program that failed, not the one after it. B000 is done and left out,
    // and B003 keeps its distance from B001.
    EXPECT_EQ(targets(rest[0]), (std::vector<std::string>{"B001", "B003"}));
    EXPECT_FALSE(rest[0].keep_backup);
    // Until the resumed run posts its first Writing event, the dialog names the range instead of a
    // count.
    EXPECT_EQ(w.ui.find("write progress")->text, "Writing to B001\u2013B003\u2026");
}

TEST(WriteDialogRange, CancelStopsTheRunAndLeavesResumeAndClose) {
    Window w;
    const auto job = w.write("Bank A (3 Programs)", "Bank B", 0);
    // The job returned here shares its cancel flag with the dialog, which is how a click can reach
    // a run that already has its job.
    ASSERT_TRUE(job.cancel);
    w.ui.click("Cancel");
    EXPECT_TRUE(job.cancel->load());
    EXPECT_TRUE(w.app().write_view.open);  // until the run has stopped
    // The dialog makes its own sentence for a cancelled run and does not show the event's text.
    // Index 2 is B003, the next one due, so Resume is still offered.
    w.ui.post(midi::event::RangeWritten{2, 3, 2, "Cancelled before B003.", false, true, ""});
    w.ui.frame();
    EXPECT_EQ(w.ui.find("write result")->text, "Cancelled at B003. Wrote 2 of 3 Programs.");
    EXPECT_TRUE(w.ui.item_exists("Resume"));
    w.ui.click("Close");
    EXPECT_FALSE(w.app().write_view.open);
    // The first job was already taken by write, so an empty list means that neither Cancel nor
    // Close queued another.
    EXPECT_TRUE(range_writes(w.ui).empty());
}

TEST(WriteDialogRange, AFailedBackupOffersWritingWithoutOneOrCancel) {
    // Either answer ends this state, so each one gets a window of its own.
    for (const bool without : {true, false}) {
        Window w;
        // The returned job is not needed, but the call has also emptied the queue: what is found
        // after the click below is the retry alone.
        w.write("This Program (A001)", "Bank C", 7);
        const std::string why = "The M50 did not send C007 for the backup, so nothing was written.";
        // Nothing was written and the backup failed, so the dialog shows the reason as it stands,
        // with no "Stopped at" and no count, and offers no Resume.
        w.ui.post(midi::event::RangeWritten{0, 1, 0, why, true, false, ""});
        w.ui.frame();
        EXPECT_EQ(w.ui.find("write result")->text, why);
        EXPECT_FALSE(w.ui.item_exists("Resume"));
        w.ui.click(without ? "Write without a backup" : "Cancel");
        w.ui.frame();
        const auto writes = range_writes(w.ui);
        if (without) {
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(targets(writes[0]), (std::vector<std::string>{"C007"}));
            EXPECT_FALSE(writes[0].keep_backup);
            EXPECT_TRUE(w.ui.item_exists("write progress"));
        } else {
            EXPECT_TRUE(writes.empty());
            EXPECT_FALSE(w.app().write_view.open);
        }
    }
}

// Rows chosen with Ctrl+click in the program list are what "Write…" offers first; an
// empty chosen row is passed over, and the Programs go to consecutive slots.
// A Program moved to B010 takes Combination A000 along; writing it there says so, and the
// Combination joins the write. Written elsewhere, nobody plays it and nothing joins.
TEST(WriteDialogRange, CombinationsThatNowPlayTheProgramsJoinTheWrite) {
    struct Case {
        uint8_t number;
        std::string joined;  // the dialog's line, empty when none shows
        std::vector<std::string> places;
    };
    const Case cases[] = {{10, "Also written, as they now play these Programs: Combination A000.", {"B010", "Combination A000"}},
                          {20, "", {"B020"}}};
    for (const Case& c : cases) {
        harness::Ui ui;
        model::Model& m = ui.app().model;
        for (size_t slot : {0, 1}) programs::read_into(m, slot, programs::program("P" + std::to_string(slot)));
        combinations::Bytes combination = combinations::silent(1);
        // Timbre 0 plays bank 0, number 1, which is A001, the Program that is moved next.
        combinations::set_timbre(combination, 0, combinations::Int, 0, 1);
        programs::read_into(m, model::kFirstCombinationSlot, library::Program{combination, "M50", 0});
        m.apply(midi::event::Connected{"M50 In", "M50 Out"});
        // Slots are counted through the banks at 128 each, so 138 is 128 + 10, or B010. The move
        // also points the Combination's timbre at B010, and that change is why it has to be
        // written with the Program.
        m.drop({1}, 138, false);
        m.handle(model::request::Select{Selection::stored(1, 10)});
        ui.frame(2);
        ui.take_jobs();
        ui.click("Write\u2026");
        ui.frame();
        elsewhere(ui);
        ui.choose("wb", "Bank B");
        // Both cases choose their slot by hand. With 10 that happens to be the Program's own slot,
        // so the Combination joins; with 20 the M50 would get a copy that no Combination refers
        // to.
        ui.app().write_view.number = c.number;
        ui.frame();
        const auto* line = ui.find("write joined");
        EXPECT_EQ(line ? line->text : "", c.joined) << int(c.number);
        ui.click("Write");
        ui.frame();
        const auto writes = range_writes(ui);
        ASSERT_EQ(writes.size(), 1u);
        std::vector<std::string> places = targets(writes[0]);
        // Joined objects travel in a list of their own, with their own kind. place_of puts the
        // kind into the name, so Combination A000 cannot be mistaken for Program A000.
        for (const auto& p : writes[0].joined) places.push_back(sysex::place_of({writes[0].joined_kind, p.bank, p.number}));
        EXPECT_EQ(places, c.places) << int(c.number);
    }
}

// A000 and A001 swapped: Combination A000 now plays them the other way round, so a write of
// A001 alone would leave the M50's A000 playing under both timbres. The dialog names the
// Program that comes along, and it is written to its own slot.
TEST(WriteDialogRange, TheMovedProgramsAJoiningCombinationPlaysAreNamedAndWritten) {
    harness::Ui ui;
    model::Model& m = ui.app().model;
    for (size_t slot : {0, 1}) programs::read_into(m, slot, programs::program("P" + std::to_string(slot)));
    combinations::Bytes combination = combinations::silent(1);
    // The two timbres play A000 and A001. After the swap the first plays A001 and the second A000,
    // so both Programs must reach the M50 for the Combination to sound as before.
    combinations::set_timbre(combination, 0, combinations::Int, 0, 0);
    combinations::set_timbre(combination, 1, combinations::Int, 0, 1);
    programs::read_into(m, model::kFirstCombinationSlot, library::Program{combination, "M50", 0});
    m.apply(midi::event::Connected{"M50 In", "M50 Out"});
    m.drop({0}, 1, false);
    m.handle(model::request::Select{Selection::stored(0, 1)});
    ui.frame(2);
    ui.take_jobs();
    ui.click("Write\u2026");
    ui.frame();
    const auto* line = ui.find("write joined");
    EXPECT_EQ(line ? line->text : "",
              "Also written, as they now play these Programs: Combination A000. Also written, to its own slot, a "
              "moved Program now played in place of another: A000.");
    ui.click("Write");
    ui.frame();
    const auto writes = range_writes(ui);
    ASSERT_EQ(writes.size(), 1u);
    std::vector<std::string> places = targets(writes[0]);
    for (const auto& p : writes[0].joined) places.push_back(sysex::place_of({writes[0].joined_kind, p.bank, p.number}));
    // The chosen Program comes first, then the one that comes along in the same list, and the
    // Combination last, from the joined list.
    EXPECT_EQ(places, (std::vector<std::string>{"A001", "A000", "Combination A000"}));
}

TEST(WriteDialogRange, RowsChosenInTheListAreWrittenTogether) {
    harness::Ui ui;
    for (size_t slot : {0, 1, 3})
        programs::read_into(ui.app().model, slot, programs::program("P" + std::to_string(slot)));
    ui.app().model.apply(midi::event::Connected{"M50 In", "M50 Out"});
    ui.app().model.handle(model::request::Select{Selection::stored(0, 0)});
    ui.frame(2);
    for (const char* row : {"A002", "A003"}) {
        // Ctrl is held for the click on the row alone; left on, it would also change what the
        // later clicks on buttons mean.
        ImGui::GetIO().KeyCtrl = true;
        ui.click(row);
        ImGui::GetIO().KeyCtrl = false;
    }
    // A002 was never read, yet its row can be chosen. It is the dialog that leaves it out, so
    // three rows become two Programs.
    ASSERT_EQ(ui.app().model.selected_slots(), (std::vector<size_t>{0, 2, 3}));
    ui.take_jobs();
    ui.click("Write\u2026");
    ui.frame();
    elsewhere(ui);
    ui.choose("wb", "Bank B");
    ui.app().write_view.number = 10;
    ui.frame();
    ASSERT_TRUE(ui.find("write range"));
    EXPECT_EQ(ui.find("write range")->text, "2 Programs into B010\u2013B011.");
    ui.click("Write");
    ui.frame();
    const auto writes = range_writes(ui);
    ASSERT_EQ(writes.size(), 1u);
    // Chosen rows close up, unlike a whole bank, which keeps its gaps: A000 and A003 land in B010
    // and B011.
    EXPECT_EQ(targets(writes[0]), (std::vector<std::string>{"B010", "B011"}));
    // Slot names alone would not show which Program was sent, so the second one's bytes are
    // compared with those of A003.
    EXPECT_EQ(writes[0].programs[1].data, ui.app().model.program_at(3)->data);
}

// Whatever is chosen to write, each object goes to its own slot until the user picks
// other slots; "Changed Programs" are those with unsaved changes.
TEST(WriteDialogRange, EachGoesToItsOwnSlotUnlessOtherSlotsAreChosen) {
    struct Case {
        std::string scope;
        std::string line;
        std::vector<std::string> targets;
    };
    const Case cases[] = {{"This Program (A001)", "Into A001, its own slot.", {"A001"}},
                          {"The selected Programs (1)", "Into A001, its own slot.", {"A001"}},
                          {"Bank A (3 Programs)", "3 Programs into their own slots, A000\u2013A003.", {"A000", "A001", "A003"}},
                          {"Changed Programs (2)", "2 Programs into their own slots, A000\u2013A003.", {"A000", "A003"}}};
    for (const Case& c : cases) {
        Window w;
        // Renaming acts on the selected Program, so each is selected first; end_step closes the
        // edit. A000 and A003 now have unsaved changes, and A001 has none.
        for (size_t slot : {0, 3}) {
            w.app().model.handle(model::request::Select{Selection::stored(0, uint8_t(slot))});
            w.app().model.rename("Changed " + std::to_string(slot));
            w.app().model.end_step();
        }
        // Back to A001, as "This Program" and "The selected Programs" follow the selection at the
        // time the dialog is drawn.
        w.app().model.handle(model::request::Select{Selection::stored(0, 1)});
        w.ui.frame();
        w.ui.choose("scope", c.scope);
        w.ui.frame();
        // The wording follows the scope, not the count: "The selected Programs (1)" has a single
        // target and still reads "Each in its own slot".
        EXPECT_EQ(w.ui.find("where")->text, c.targets.size() == 1 && c.scope.starts_with("This")
                                                ? "In its own slot" : "Each in its own slot") << c.scope;
        EXPECT_FALSE(w.ui.item_exists("wb")) << c.scope;
        ASSERT_TRUE(w.ui.find("write range")) << c.scope;
        EXPECT_EQ(w.ui.find("write range")->text, c.line);
        w.ui.click("Write");
        w.ui.frame();
        const auto writes = range_writes(w.ui);
        ASSERT_EQ(writes.size(), 1u) << c.scope;
        EXPECT_EQ(targets(writes[0]), c.targets) << c.scope;
        // The last Program of the job is looked up in the model by its own slot. For the changed
        // ones this shows that the renamed bytes are sent, not those first read.
        EXPECT_EQ(writes[0].programs.back().data, w.app().model.program_at(writes[0].programs.back().slot().index())->data);
    }
}

// Picked by the user, other slots are named with what they hold now: the first and the
// last written over.
TEST(WriteDialogRange, OtherSlotsNameTheFirstAndLastObjectWrittenOver) {
    Window w;
    // Only the two ends of the target range are filled. B011, written in between, holds nothing,
    // and the line does not mention it.
    programs::read_into(w.app().model, sysex::Slot{1, 10}.index(), programs::program("Old Ten"));
    programs::read_into(w.app().model, sysex::Slot{1, 13}.index(), programs::program("Old Thirteen"));
    w.ui.choose("scope", "Bank A (3 Programs)");
    elsewhere(w.ui);
    w.ui.choose("wb", "Bank B");
    w.app().write_view.number = 10;
    w.ui.frame();
    EXPECT_EQ(w.ui.find("write range")->text, "3 Programs into B010\u2013B013.");
    ASSERT_TRUE(w.ui.find("write over"));
    EXPECT_EQ(w.ui.find("write over")->text, "Writes over B010 Old Ten \u2026 B013 Old Thirteen.");
    // One Program into a slot nothing was read from.
    w.ui.choose("scope", "This Program (A001)");
    // The bank is not chosen again: "other slots" and Bank B outlast the change of scope, so the
    // number alone leads to B020.
    w.app().write_view.number = 20;
    w.ui.frame();
    EXPECT_EQ(w.ui.find("write over")->text, "Writes over B020 (not loaded).");
    // A target whose content is unknown is named as such but does not block the write.
    w.ui.click("Write");
    w.ui.frame();
    const auto writes = range_writes(w.ui);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(targets(writes[0]), (std::vector<std::string>{"B020"}));
}

// The same for Combinations, in their own words.
TEST(WriteDialogRange, ChangedCombinationsGoToTheirOwnSlots) {
    harness::Ui ui;
    model::Model& m = ui.app().model;
    for (size_t n : {0, 2, 5})
        programs::read_into(m, model::kFirstCombinationSlot + n, library::Program{combinations::silent(unsigned(n + 1)), "M50", 0});
    m.apply(midi::event::Connected{"M50 In", "M50 Out"});
    // Of A000, A002 and A005, the last two are renamed. The unchanged A000 is then selected, so
    // the selection cannot be what puts A002 and A005 into the job.
    for (size_t n : {2, 5}) {
        m.handle(model::request::Select{model::selection_of(model::kFirstCombinationSlot + n)});
        m.rename("Combi " + std::to_string(n));
        m.end_step();
    }
    m.handle(model::request::Select{model::selection_of(model::kFirstCombinationSlot)});
    ui.frame(2);
    ui.take_jobs();
    ui.click("Write\u2026");
    ui.frame();
    ui.choose("scope", "Changed Combinations (2)");
    ui.frame();
    EXPECT_EQ(ui.find("write title")->text, "Write 2 Combinations\u2026");
    EXPECT_EQ(ui.find("write range")->text,
              "2 Combinations into their own slots, Combination A002\u2013Combination A005.");
    ui.click("Write");
    ui.frame();
    const auto writes = range_writes(ui);
    ASSERT_EQ(writes.size(), 1u);
    // The kind is checked apart from the names, since A002 and A005 would read the same for
    // Programs.
    EXPECT_EQ(writes[0].kind, sysex::kCombinationObject.kind);
    EXPECT_EQ(targets(writes[0]), (std::vector<std::string>{"A002", "A005"}));
}

// While the Write dialog is open, the window behind it takes neither keys nor clicks:
// Ctrl+A does not choose every Program, Ctrl+Z undoes nothing, and "Add to this set…"
// does not run. Once the dialog is closed the same keys work again.
TEST(WriteDialogHolds, KeysAndClicksBehindItDoNothing) {
    Window w;
    // The dialog is closed for the rename, which gives Ctrl+Z something to undo, and then opened
    // again.
    w.ui.click("Cancel");
    w.app().model.rename("Renamed");
    w.app().model.end_step();
    int files_asked = 0;
    // Stands in for the file dialog: it counts the calls and answers that no file was picked, so
    // nothing is loaded.
    w.app().dialogs.open = [&](const app::FileFilter&) {
        ++files_asked;
        return common::Expected<std::optional<fs::path>>(std::nullopt);
    };
    w.ui.click("Write\u2026");
    w.ui.frame();
    const std::vector<size_t> chosen = w.app().model.selected_slots();
    w.ui.key('A', true);
    w.ui.key('Z', true);
    w.ui.click("Add to this set\u2026");
    w.app().dropped.push_back(w.ui.backups() / "dropped.syx");  // waits for the dialog to close
    w.ui.frame();
    EXPECT_EQ(w.app().dropped.size(), 1u);
    EXPECT_EQ(w.ui.find("write title")->text, "Write 1 Program\u2026");
    EXPECT_EQ(w.app().model.selected_slots(), chosen);
    EXPECT_EQ(w.app().model.program_at(1)->name(), "Renamed");
    EXPECT_EQ(files_asked, 0);
    // The dialog itself still takes input. Its count of one also shows that Ctrl+A behind it chose
    // no further rows.
    w.ui.choose("scope", "The selected Programs (1)");
    EXPECT_EQ(w.ui.find("write title")->text, "Write 1 Program\u2026");
    EXPECT_TRUE(range_writes(w.ui).empty());

    w.ui.click("Cancel");
    w.ui.frame();
    // The dropped file was held back, not thrown away: the first frame after closing takes it from
    // the queue.
    EXPECT_TRUE(w.app().dropped.empty());
    w.ui.key('A', true);
    // Ctrl+A takes every row of the bank, empty ones included, so the count is the bank's size and
    // not the three Programs loaded.
    EXPECT_EQ(w.app().model.selected_slots().size(), size_t(sysex::kPerBank));
    w.ui.key('Z', true);
    EXPECT_EQ(w.app().model.program_at(1)->name(), "P1");
    w.ui.click("Add to this set\u2026");
    EXPECT_EQ(files_asked, 1);
}

TEST(ShowBackups, OpensTheFolderOrSaysWhyNot) {
    harness::Ui ui;
    ui.frame();
    ui.click("Show backups");
    // With no folder on disk the opener is not called at all; the status line says where backups
    // will go instead.
    EXPECT_TRUE(ui.opened_folders.empty());
    EXPECT_EQ(ui.app().model.status(), "No backup has been kept yet; they go to " + ui.backups().string() + ".");

    fs::create_directories(ui.backups());
    ui.click("Show backups");
    EXPECT_EQ(ui.opened_folders, std::vector<fs::path>{ui.backups()});

    // An opener that returns text has failed, and that text becomes the status as it is, marked as
    // an error.
    ui.app().open_folder = [](const fs::path&) -> std::optional<std::string> { return "xdg-open failed."; };
    ui.click("Show backups");
    EXPECT_EQ(ui.app().model.status(), "xdg-open failed.");
    EXPECT_EQ(ui.app().model.status_kind(), app::StatusKind::Error);
}

// The desktop's opener, found on PATH as usual; here a stand-in that exits as told.
TEST(ShowBackups, TheOpenersFailureIsReported) {
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path bin = fs::temp_directory_path() / ("patchwell-opener-" + std::to_string(::getpid()));
    fs::create_directories(bin);
#ifdef __APPLE__
    const fs::path opener = bin / "open";
#else
    const fs::path opener = bin / "xdg-open";
#endif
    const std::string saved_path = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", bin.c_str(), 1);
    // A shell would split this name at the spaces and the semicolon and run what is in the
    // brackets, so it arrives whole only when passed as a single argument. The folder need not
    // exist.
    const fs::path folder = "/backups with spaces; and $(quotes)";
    // PATH now holds nothing but the empty folder, so the opener cannot be found, and that must be
    // reported as a failure too.
    EXPECT_NE(app::open_in_file_manager(folder), std::nullopt);  // no opener at all

    struct Case {
        std::string exit;
        bool opened;
    };
    for (const Case& c : {Case{"0", true}, Case{"4", false}}) {
        fs::remove(opener);
        // Exits as told once it was given the folder as one argument.
        std::ofstream(opener) << "#!/bin/sh\n[ \"$#\" = 1 ] && [ \"$1\" = '" << folder.string() << "' ] || exit 9\nexit "
                              << c.exit << "\n";
        // The stream above is a temporary and is closed by the end of its statement. Linux refuses
        // to run a file that is still open for writing, so a named stream would have to be closed
        // first.
        fs::permissions(opener, fs::perms::owner_all);
        const auto failed = app::open_in_file_manager(folder);
        // A folder passed wrongly makes the script exit with 9, so the case with exit 0 also
        // proves that the name arrived whole.
        EXPECT_EQ(!failed, c.opened) << c.exit;
        if (failed) {
            EXPECT_NE(failed->find(folder.string()), std::string::npos) << *failed;
        }
    }
    ::setenv("PATH", saved_path.c_str(), 1);
    fs::remove_all(bin);
}

}  // namespace
