// The window against the demo instrument, through the real worker and jobs, with no MIDI system.
#include <gtest/gtest.h>

#include "app/demo.hpp"
#include "harness.hpp"
#include "instrument/demo.hpp"
#include "midi/log.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> log_descriptions(const app::App& app) {
    std::vector<std::string> texts;
    for (const midi::LogEntry& entry : app.midi_log_view.log->entries()) texts.push_back(entry.description());
    return texts;
}

bool logged(const app::App& app, const std::string& description) {
    const auto texts = log_descriptions(app);
    return std::find(texts.begin(), texts.end(), description) != texts.end();
}

TEST(DemoInstrument, BankReadLiveEditAndWrite) {
    harness::Options options;
    options.demo = true;
    std::optional<harness::Ui> ui(std::in_place, options);
    app::App& app = ui->app();
    ASSERT_TRUE(ui->frames_until([&] { return app.model.connection().has_value(); }, 30s)) << app.model.status();
    EXPECT_EQ(app.input_choice, app::kDemoPorts);
    ASSERT_TRUE(ui->find("demo notice"));
    EXPECT_EQ(ui->find("demo notice")->text, app::kDemoConnected);

    ui->click("Get bank A");
    ASSERT_TRUE(ui->frames_until([&] { return app.model.status().starts_with("Read 128 of"); }, 120s)) << app.model.status();
    EXPECT_EQ(app.model.status(), "Read 128 of 128 Programs.");
    const virtual_m50::Memory memory = virtual_m50::demo_memory();
    for (uint8_t number = 0; number < 128; ++number) {
        const library::Program* program = app.model.library().at(0, number);
        ASSERT_TRUE(program) << int(number);
        EXPECT_EQ(program->data, memory.slots[number].data) << int(number);
        EXPECT_EQ(program->origin, "Demo instrument");
    }
    EXPECT_EQ(app.model.library().at(0, 1)->name(), "Bright Brass");
    EXPECT_TRUE(ui->find("demo notice"));

    // A name edit with Live on reaches the demo's edit buffer once its moment comes.
    ui->click("A005");
    ASSERT_EQ(app.model.selection(), app::Selection::stored(0, 5));
    app.model.handle(model::request::SetLive{true});
    ui->type("##name", "Tried Without An M50");
    ASSERT_TRUE(app.model.live_due());
    ui->clock += 1s;
    ASSERT_TRUE(ui->frames_until([&] { return logged(app, "Program dump, edit buffer, 2054 bytes"); }, 30s));
    const std::vector<uint8_t> edited = app.model.library().at(0, 5)->data;

    // Saving from it offers a name that says so.
    std::string offered;
    app.dialogs.save = [&](const app::FileFilter&, const std::string& preset)
        -> common::Expected<std::optional<std::filesystem::path>> {
        offered = preset;
        return std::optional<std::filesystem::path>();
    };
    ui->click("Save bank A\u2026");
    EXPECT_EQ(offered, "Demo Bank A.syx");

    ui->click("Write\u2026");
    ui->choose("where", "In another slot:");
    ui->choose("wb", "Bank B");
    app.write_view.number = 10;
    ui->click("Write");
    ASSERT_TRUE(ui->frames_until([&] { return app.model.status() == "Wrote A005 to B010."; }, 30s)) << app.model.status();
    EXPECT_TRUE(logged(app, "Write request B010"));
    EXPECT_TRUE(logged(app, "Reply: The M50 accepted it."));
    // B010 was read and kept before it was written over.
    ASSERT_TRUE(app.model.range_write());
    EXPECT_TRUE(std::filesystem::exists(app.model.range_write()->backup)) << app.model.range_write()->backup;
    ui->click("Close");

    // Read back, bank B holds what was written.
    app.shown_bank = 1;
    ui->frame();
    ui->click("Get bank B");
    ASSERT_TRUE(ui->frames_until([&] { return app.model.status().starts_with("Read 128 of"); }, 120s)) << app.model.status();
    ASSERT_TRUE(app.model.library().at(1, 10));
    EXPECT_EQ(app.model.library().at(1, 10)->data, edited);
    EXPECT_EQ(app.model.library().at(1, 10)->name(), "Tried Without An M50");
    EXPECT_EQ(app.model.library().at(1, 11)->data, memory.slots[sysex::Slot::index_of(1, 11)].data);
    EXPECT_TRUE(ui->find("demo notice"));
}

TEST(DemoInstrument, ListedInBothPortListsAndNotKeptAsTheChoiceOfARun) {
    harness::Options options;
    options.demo = true;
    options.settings = app::Settings{{"in", "USB MIDI In"}, {"out", "USB MIDI Out"}};
    harness::Ui ui(options);
    EXPECT_EQ(ui.app().input_ports, std::vector<std::string>{app::kDemoPorts});
    EXPECT_EQ(ui.app().output_ports, std::vector<std::string>{app::kDemoPorts});
    app::Settings saved = *options.settings;
    ui.app().save(saved);
    EXPECT_EQ(saved.at("in"), "USB MIDI In");
    EXPECT_EQ(saved.at("out"), "USB MIDI Out");
}

}  // namespace

namespace {

TEST(DemoInstrument, TheTestNoteShowsInTheMidiLogAndSendsNoProgram) {
    harness::Options options;
    options.demo = true;
    harness::Ui ui(options);
    app::App& app = ui.app();
    ASSERT_TRUE(ui.frames_until([&] { return app.model.connection().has_value(); }, 30s)) << app.model.status();
    programs::read_into(app.model, 0, programs::program("First"));
    app.model.handle(model::request::Select{app::Selection::stored(0, 0)});
    app.model.handle(model::request::SetLive{false});
    ui.frame(2);
    const ui::Item* play = ui.find("Play");
    ASSERT_TRUE(play);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2((play->min.x + play->max.x) / 2, (play->min.y + play->max.y) / 2);
    ui.frame();
    io.MouseDown[0] = true;
    EXPECT_TRUE(ui.frames_until([&] { return logged(app, "Note on C4 velocity 100, ch 1"); }, 30s));
    io.MouseDown[0] = false;
    EXPECT_TRUE(ui.frames_until([&] { return logged(app, "Note off C4, ch 1"); }, 30s));
    for (const std::string& text : log_descriptions(app)) EXPECT_FALSE(text.starts_with("Program dump")) << text;
}

}  // namespace
