// Closing the window with changes that would be lost asks first: which Programs, and
// Save…, Close without saving or Cancel, Cancel being the default.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.hpp"
#include "support/folder.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

namespace fs = std::filesystem;

// A window with `changed` Programs renamed from A000 on, and the close prompt shown.
struct Closing {
    harness::Ui ui;
    explicit Closing(size_t changed) {
        for (size_t slot = 0; slot < changed; ++slot) {
            programs::read_into(app().model, slot, programs::program("P" + std::to_string(slot)));
            app().model.handle(model::request::Select{model::selection_of(slot)});
            app().model.rename("Changed " + std::to_string(slot));
            app().model.end_step();
        }
        app().close_asked = true;
        ui.frame();
    }
    app::App& app() { return ui.app(); }
};

TEST(Closing, ListsTheChangedProgramsBySlotAndNameTheFirstTenThenHowManyMore) {
    struct Case {
        size_t changed;
        std::string question;
        std::string last_listed;
        std::string more;
    };
    const Case cases[] = {{1, "Close Patchwell and lose the changes to 1 Program?", "A000  Changed 0", ""},
                          {10, "Close Patchwell and lose the changes to 10 Programs?", "A009  Changed 9", ""},
                          {12, "Close Patchwell and lose the changes to 12 Programs?", "A009  Changed 9", "and 2 more"}};
    for (const Case& c : cases) {
        Closing w(c.changed);
        EXPECT_TRUE(w.ui.item_exists(c.question)) << c.changed;
        EXPECT_TRUE(w.ui.item_exists("A000  Changed 0")) << c.changed;
        EXPECT_TRUE(w.ui.item_exists(c.last_listed)) << c.changed;
        EXPECT_FALSE(w.ui.item_exists("A010  Changed 10")) << c.changed;
        if (!c.more.empty()) {
            EXPECT_TRUE(w.ui.item_exists(c.more)) << c.changed;
        }
        for (const char* button : {"Save\u2026", "Close without saving", "Cancel"})
            EXPECT_TRUE(w.ui.item_exists(button)) << button;
    }
}

TEST(Closing, CancelEnterAndEscapeKeepTheWindowAndCloseWithoutSavingCloses) {
    const std::function<void(harness::Ui&)> keepers[] = {
        [](harness::Ui& ui) { ui.click("Cancel"); },
        [](harness::Ui& ui) { ui.key(ImGuiKey_Enter); },
        [](harness::Ui& ui) { ui.key(ImGuiKey_Escape); },
    };
    for (const auto& keep : keepers) {
        Closing w(2);
        keep(w.ui);
        EXPECT_FALSE(w.app().close_asked);
        EXPECT_FALSE(w.app().close_confirmed);
        w.ui.frame();
        EXPECT_FALSE(w.ui.item_exists("Close Patchwell and lose the changes to 2 Programs?"));
    }
    Closing w(2);
    w.ui.click("Close without saving");
    EXPECT_TRUE(w.app().close_confirmed);
}

TEST(Closing, SaveWritesEveryProgramThenClosesAndACancelledSaveKeepsThePrompt) {
    fixtures::Folder folder;
    Closing w(3);
    std::optional<fs::path> answer;
    std::vector<std::string> presets;
    w.app().dialogs.save = [&](const app::FileFilter&, const std::string& preset) {
        presets.push_back(preset);
        return common::Expected<std::optional<fs::path>>(answer);
    };
    w.ui.click("Save\u2026");  // the file dialog cancelled
    EXPECT_FALSE(w.app().close_confirmed);
    EXPECT_TRUE(w.app().close_asked);

    answer = folder.path / "all.syx";
    w.ui.click("Save\u2026");
    EXPECT_EQ(presets.back(), "M50 Programs.syx");
    EXPECT_TRUE(w.app().close_confirmed);
    EXPECT_EQ(w.app().model.unsaved_count(), 0u);
    EXPECT_EQ(w.app().model.status(), "Saved 3 Programs to " + answer->string());
    library::Library saved;
    ASSERT_TRUE(saved.load_file(*answer));
    EXPECT_EQ(saved.at(0, 2)->name(), "Changed 2");
}

// A window writing ten Programs (A000-A009, each to its own slot), at the fifth, with
// `changed` other Programs renamed after the write began.
struct Writing {
    harness::Ui ui;
    midi::job::WriteRange job;
    explicit Writing(size_t changed = 0) {
        model::Model& m = app().model;
        for (size_t slot = 0; slot < 10 + changed; ++slot)
            programs::read_into(m, slot, programs::program("P" + std::to_string(slot)));
        m.apply(midi::event::Connected{"M50 In", "M50 Out"});
        ui.frame();
        ui.take_jobs();
        std::vector<size_t> sources;
        for (size_t slot = 0; slot < 10; ++slot) sources.push_back(slot);
        m.write_range(sources, std::nullopt);
        ui.frame();
        for (midi::Job& sent : ui.take_jobs())
            if (auto* range = std::get_if<midi::job::WriteRange>(&sent)) job = *range;
        for (size_t slot = 10; slot < 10 + changed; ++slot) {
            m.handle(model::request::Select{model::selection_of(slot)});
            m.rename("Changed " + std::to_string(slot));
            m.end_step();
        }
        ui.post(midi::event::Writing{5, 10});
        ui.frame();
    }
    app::App& app() { return ui.app(); }
    void ends(midi::event::RangeWritten result) {
        ui.post(std::move(result));
        ui.frame(2);
    }
};

// The window's close button while a write runs asks first: let it finish, stop it, or keep
// the window open. Finish closes once the write has ended; Stop cancels it before the next
// Program and closes once it stopped; Keep open leaves the write running.
TEST(ClosingWhileWriting, AsksToFinishStopOrKeepOpen) {
    const midi::event::RangeWritten all{10, 10, std::nullopt, "", false, false, ""};
    const midi::event::RangeWritten cancelled{4, 10, 4, "Cancelled before A005.", false, true, ""};
    {
        Writing w;
        ASSERT_TRUE(w.job.cancel);
        EXPECT_FALSE(w.app().close_from_window());
        w.ui.frame();
        EXPECT_EQ(w.ui.find("close write question")->text,
                  "A write to the M50 is under way (Writing 5 of 10). Close Patchwell when it has finished, or stop it first?");
        EXPECT_EQ(w.ui.find("close unwritten")->text, "Stopping keeps what is written; 6 of 10 Programs would stay unwritten.");
        w.ui.click("Keep open");
        EXPECT_FALSE(w.app().close_asked);
        EXPECT_FALSE(w.job.cancel->load());
        w.ends(all);
        EXPECT_FALSE(w.app().close_confirmed);
    }
    {
        Writing w;
        w.app().close_from_window();
        w.ui.frame();
        w.ui.click("Finish, then close");
        w.ui.frame();
        EXPECT_FALSE(w.app().close_confirmed);
        EXPECT_FALSE(w.job.cancel->load());
        EXPECT_TRUE(w.ui.item_exists("Closing once the write has finished (Writing 5 of 10)."));
        w.ends(all);
        EXPECT_TRUE(w.app().close_confirmed);
    }
    {
        Writing w;
        w.app().close_from_window();
        w.ui.frame();
        w.ui.click("Stop and close");
        w.ui.frame();
        EXPECT_TRUE(w.job.cancel->load());
        EXPECT_FALSE(w.app().close_confirmed);  // not before the run has stopped
        w.ends(cancelled);
        EXPECT_TRUE(w.app().close_confirmed);
        EXPECT_EQ(w.app().model.range_write()->result, "Cancelled at A004. Wrote 4 of 10 Programs.");
    }
}

// After the write, changes that would be lost are still asked about; a write that stopped
// on its own keeps the window open with its reason shown.
TEST(ClosingWhileWriting, WhatTheWriteLeavesDecidesTheClose) {
    {
        Writing w(2);
        w.app().close_from_window();
        w.ui.frame();
        w.ui.click("Finish, then close");
        w.ends({10, 10, std::nullopt, "", false, false, ""});
        EXPECT_FALSE(w.app().close_confirmed);
        EXPECT_TRUE(w.ui.item_exists("Close Patchwell and lose the changes to 2 Programs?"));
    }
    {
        Writing w;
        w.app().close_from_window();
        w.ui.frame();
        w.ui.click("Finish, then close");
        w.ends({4, 10, 4, "The M50 refused: Memory Protect is on.", false, false, ""});
        EXPECT_FALSE(w.app().close_confirmed);
        EXPECT_FALSE(w.app().close_asked);
        EXPECT_FALSE(w.ui.item_exists("close waiting"));
    }
}

// From outside (SIGTERM, logging off) nobody may answer: the write stops at its next
// message boundary, the prompt says so without offering to keep the window, and the
// window closes once the run has stopped. Without a write the window closes at once.
TEST(ClosingWhileWriting, ARequestFromOutsideStopsTheWriteThenCloses) {
    {
        harness::Ui ui;
        ui.frame();
        EXPECT_TRUE(ui.app().close_from_outside());
    }
    Writing w(1);
    EXPECT_FALSE(w.app().close_from_outside());
    EXPECT_TRUE(w.job.cancel->load());
    w.ui.frame();
    EXPECT_EQ(w.ui.find("close waiting")->text,
              "Asked to close from outside: stopping the write after the one being sent, then closing (Writing 5 of 10).");
    EXPECT_FALSE(w.ui.item_exists("Keep open"));
    w.ui.key(ImGuiKey_Escape);
    EXPECT_TRUE(w.app().close_asked);
    w.ends({4, 10, 4, "Cancelled before A005.", false, true, ""});
    EXPECT_TRUE(w.app().close_confirmed);  // the unsaved change cannot be asked about
}

// With the close prompt up, the window behind it and the Write dialog take no keys.
TEST(ClosingWhileWriting, ThePromptHoldsTheWindowBehindIt) {
    Writing w;
    w.app().close_from_window();
    w.ui.frame();
    const std::vector<size_t> chosen = w.app().model.selected_slots();
    w.ui.key('A', true);
    EXPECT_EQ(w.app().model.selected_slots(), chosen);
    EXPECT_TRUE(w.app().close_asked);
}

}  // namespace
