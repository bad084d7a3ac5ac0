// The App's shared operations: the selected Program, revert bytes and sending.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "programs.hpp"
#include "sysex/device.hpp"

namespace {

using app::Selection;

TEST(State, SelectedProgramOfEmptyEntriesIsNoneAndSendsNothing) {
    harness::Ui ui;
    app::App& app = ui.app();
    ui.take_jobs();
    for (const Selection selection : {Selection::edit_buffer(), Selection::stored(0, 5), Selection::stored(7, 200)}) {
        app.selection = selection;
        EXPECT_FALSE(app.selected_program());
        app.send();
        app.rename("Nothing");
    }
    EXPECT_TRUE(ui.take_jobs().empty());
    EXPECT_FALSE(app.history.can_undo());
}

TEST(State, RevertRestoresTheBytesFromBeforeTheFirstEdit) {
    harness::Ui ui;
    app::App& app = ui.app();
    app.library.slots[130] = programs::program("Pad", 3);
    const std::vector<uint8_t> original = app.library.at(1, 2)->data;
    app.selection = Selection::stored(1, 2);

    app.revert();  // never changed: nothing to do
    EXPECT_FALSE(app.history.can_undo());

    app.rename("Pad one");
    app.end_step();
    app.rename("Pad two");
    EXPECT_TRUE(app.edited(130));
    app.revert();
    EXPECT_EQ(app.library.at(1, 2)->data, original);
    EXPECT_FALSE(app.edited(130));
}

TEST(State, EditBufferIsNeverReverted) {
    harness::Ui ui;
    app::App& app = ui.app();
    app.edit_buffer = programs::program("Edit");
    app.rename("Edited");
    app.revert();
    EXPECT_EQ(app.edit_buffer->name(), "Edited");
}

TEST(State, SendProgramUsesTheChannel) {
    harness::Ui ui;
    app::App& app = ui.app();
    app.edit_buffer = programs::program("Edit");
    app.edit_buffer->extra = 4;
    app.channel = 2;
    ui.take_jobs();
    app.send();
    const std::vector<midi::Job> jobs = ui.take_jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const auto& send = std::get<midi::job::Send>(jobs[0]);
    EXPECT_EQ(send.delay_ms, 30u);
    ASSERT_EQ(send.messages.size(), 2u);
    EXPECT_EQ(send.messages[0].at(2), 0x32);
    EXPECT_EQ(send.messages[1].at(2), 0x32);
    std::optional<sysex::Dump> dump = sysex::parse(send.messages[1]);
    ASSERT_TRUE(dump);
    EXPECT_FALSE(dump->stored);
    EXPECT_EQ(dump->extra, 4);
    EXPECT_EQ(dump->data, app.edit_buffer->data);
}

}  // namespace
