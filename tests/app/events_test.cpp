// What each worker event does to the App and the status line.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "programs.hpp"

namespace {

using app::Selection;
using app::StatusKind;

TEST(Events, StatusTable) {
    struct Case {
        midi::Event event;
        std::string status;
        StatusKind kind;
    };
    const Case cases[] = {
        {midi::event::Connected{"M50 In", "M50 Out"}, "Connected: M50 Out", StatusKind::Success},
        {midi::event::NotFound{}, "No M50 found. Choose its MIDI ports, or work with files.",
         StatusKind::Neutral},
        {midi::event::Progress{"Waiting for bank C…"}, "Waiting for bank C…", StatusKind::Neutral},
        {midi::event::Reply{"The M50 accepted it."}, "The M50 accepted it.", StatusKind::Neutral},
        {midi::event::Failed{"The M50 is not connected."}, "The M50 is not connected.",
         StatusKind::Error},
        {midi::event::Sent{3}, "Sent 3 messages.", StatusKind::Success},
        {midi::event::BankRead{128, 128, ""}, "Read 128 of 128 Programs.", StatusKind::Success},
        {midi::event::BankRead{0, 128, ""}, "Read 0 of 128 Programs.", StatusKind::Error},
        {midi::event::BankRead{8, 128, "The M50 stopped answering at A008."},
         "Read 8 of 128 Programs. The M50 stopped answering at A008.", StatusKind::Error},
    };
    for (const Case& c : cases) {
        harness::Ui ui;
        ui.post(c.event);
        ui.frame();
        EXPECT_EQ(ui.app().status, c.status);
        EXPECT_EQ(ui.app().status_kind, c.kind) << c.status;
    }
}

TEST(Events, ConnectionIsSetByConnectedAndClearedOnlyByNotFound) {
    harness::Ui ui;
    ui.post(midi::event::Connected{"M50 In", "M50 Out"});
    ui.frame();
    ASSERT_TRUE(ui.app().connection);
    EXPECT_EQ(ui.app().connection->first, "M50 In");
    EXPECT_EQ(ui.app().connection->second, "M50 Out");
    ui.post(midi::event::Failed{"Could not open the M50's ports."});
    ui.frame();
    EXPECT_TRUE(ui.app().connection);
    ui.post(midi::event::NotFound{});
    ui.frame();
    EXPECT_FALSE(ui.app().connection);
}

TEST(Events, SmallSendsLeaveTheStatusLine) {
    harness::Ui ui;
    ui.app().set_status("Before", StatusKind::Neutral);
    ui.post(midi::event::Sent{2});
    ui.post(midi::event::Sent{1});
    ui.frame();
    EXPECT_EQ(ui.app().status, "Before");
}

TEST(Events, AllWaitingEventsAreHandledBeforeDrawingAndTheLastShows) {
    harness::Ui ui;
    ui.post(midi::event::Progress{"Reading bank A… 1 / 128"});
    ui.post(midi::event::Progress{"Reading bank A… 7 / 128"});
    ui.frame();
    EXPECT_EQ(ui.find("status")->text, "Reading bank A… 7 / 128");
    ASSERT_TRUE(ui.app().bank_progress);
    EXPECT_EQ(*ui.app().bank_progress, (std::pair<size_t, size_t>{7, 128}));
    EXPECT_EQ(ui.find("progress")->text, "7 / 128");
    ui.post(midi::event::BankRead{7, 128, ""});
    ui.frame();
    EXPECT_FALSE(ui.app().bank_progress);
    EXPECT_FALSE(ui.item_exists("progress"));
}

TEST(Events, StoredDumpFillsTheSlotAndDropsItsRevertBytes) {
    harness::Ui ui;
    app::App& app = ui.app();
    app.library.slots[5] = programs::program("Old");
    app.selection = Selection::stored(0, 5);
    app.current_program_mut()->data[30] = 1;
    ASSERT_TRUE(app.unedited.contains({0, 5}));
    ui.post(midi::event::DumpReceived{programs::dump("Fresh", true, 0, 5).to_message(0)});
    ui.frame();
    EXPECT_EQ(app.status, "Read A005");
    EXPECT_EQ(app.status_kind, StatusKind::Success);
    ASSERT_TRUE(app.library.at(0, 5));
    EXPECT_EQ(app.library.at(0, 5)->name(), "Fresh");
    EXPECT_EQ(app.library.at(0, 5)->origin, "M50");
    EXPECT_FALSE(app.unedited.contains({0, 5}));
    app.revert_selected();
    EXPECT_EQ(app.library.at(0, 5)->name(), "Fresh");
}

TEST(Events, StoredDumpTheLibraryDoesNotFileChangesNothing) {
    sysex::Dump other_kind = programs::dump("Kind", true, 0, 5);
    other_kind.kind = 1;
    sysex::Dump short_data = programs::dump("Short", true, 0, 5);
    short_data.data.resize(100);
    sysex::Dump bank_f = programs::dump("Bank F", true, 5, 5);
    for (const sysex::Dump& dump : {other_kind, short_data, bank_f}) {
        harness::Ui ui;
        app::App& app = ui.app();
        app.library.slots[5] = programs::program("Edited");
        app.selection = Selection::stored(0, 5);
        app.current_program_mut()->data[30] = 1;
        app.set_status("Before", StatusKind::Neutral);
        ui.post(midi::event::DumpReceived{dump.to_message(0)});
        ui.frame();
        EXPECT_EQ(app.status, "Before");
        EXPECT_TRUE(app.unedited.contains({0, 5}));
        EXPECT_EQ(app.library.at(0, 5)->name(), "Edited");
    }
}

TEST(Events, CurrentDumpReplacesAndSelectsTheEditBuffer) {
    harness::Ui ui;
    app::App& app = ui.app();
    app.library.slots[0] = programs::program("Stored");
    app.selection = Selection::stored(0, 0);
    app.edit_buffer = programs::program("Previous");
    app.edit_buffer->edited = true;
    ui.post(midi::event::DumpReceived{programs::dump("Incoming", false).to_message(0)});
    ui.frame();
    EXPECT_EQ(app.status, "Read the edit buffer: Incoming");
    EXPECT_EQ(app.status_kind, StatusKind::Success);
    ASSERT_TRUE(app.edit_buffer);
    EXPECT_EQ(app.edit_buffer->name(), "Incoming");
    EXPECT_FALSE(app.edit_buffer->edited);
    EXPECT_EQ(app.selection, Selection::edit_buffer());
    EXPECT_TRUE(ui.item_exists("EDIT  Incoming"));
}

TEST(Events, MessageThatIsNoDumpChangesNothing) {
    harness::Ui ui;
    ui.app().set_status("Before", StatusKind::Neutral);
    ui.post(midi::event::DumpReceived{{0xF0, 0x42, 0x30, 0x00, 0x01, 0x05, 0x24, 0x00, 0xF7}});
    ui.post(midi::event::DumpReceived{{0x01, 0x02}});
    ui.frame();
    EXPECT_EQ(ui.app().status, "Before");
    EXPECT_EQ(ui.app().library.occupied(), 0u);
    EXPECT_FALSE(ui.app().edit_buffer);
}

}  // namespace
