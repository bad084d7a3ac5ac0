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

}  // namespace
