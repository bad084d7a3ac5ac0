// The window against the virtual M50 over JACK: reading a bank, writing a Program and
// backing up the whole instrument.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "harness.hpp"
#include "support/dumps.hpp"
#include "support/jack_server.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"
#include "sysex/kinds.hpp"

namespace {

using namespace std::chrono_literals;

// Every stored object of a .syx file, by kind and address.
std::map<sysex::ObjectAddress, sysex::Bytes> stored_objects(const std::filesystem::path& path) {
    const std::string text = fixtures::read_text(path);
    const sysex::Bytes bytes(text.begin(), text.end());
    std::map<sysex::ObjectAddress, sysex::Bytes> objects;
    for (auto message : sysex::split(bytes))
        if (auto dump = sysex::parse(message); dump && dump->stored)
            objects[{dump->kind, dump->bank, dump->index()}] = dump->data;
    return objects;
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) files.push_back(entry.path());
    return files;
}

TEST(WindowOverJack, GetBankFillsBankAAndWriteStoresTheSelectedProgram) {
    if (!e2e::find_program("jackd")) GTEST_SKIP() << "jackd is not installed";
    e2e::JackM50 jack;
    if (auto error = jack.start()) FAIL() << *error;
    const auto bank_a = jack.dir / "bank-a.syx";
    const fixtures::Bytes bank_file = fixtures::bank_file(0);
    std::ofstream(bank_a, std::ios::binary)
        .write(reinterpret_cast<const char*>(bank_file.data()),
               static_cast<std::streamsize>(bank_file.size()));
    const auto memory = jack.dir / "memory.syx";
    ASSERT_FALSE(jack.start_m50({"--load", bank_a.string(), "--save", memory.string()}));

    harness::Options options;
    options.real_worker = true;
    // Dropped by hand below, so the worker closes its ports while the server still runs.
    std::optional<harness::Ui> ui(std::in_place, options);
    app::App& app = ui->app();
    ASSERT_TRUE(ui->frames_until([&] { return app.model.connection().has_value(); }, 60s)) << app.model.status();

    ui->click("Get bank A");
    ASSERT_TRUE(ui->frames_until([&] { return app.model.status().starts_with("Read 128 of"); }, 120s))
        << app.model.status();
    EXPECT_EQ(app.model.status(), "Read 128 of 128 Programs.");
    EXPECT_EQ(app.model.status_kind(), app::StatusKind::Success);
    for (uint8_t number = 0; number < 128; ++number) {
        const library::Program* program = app.model.library().at(0, number);
        ASSERT_TRUE(program) << int(number);
        EXPECT_EQ(program->data, fixtures::program_data(number)) << int(number);
        EXPECT_EQ(program->origin, "M50");
    }

    ui->click("A005");
    ASSERT_EQ(app.model.selection(), app::Selection::stored(0, 5));
    app.model.rename("Written by the window");
    app.model.end_step();
    const std::vector<uint8_t> written = app.model.library().at(0, 5)->data;
    ui->click("Write…");
    ui->choose("where", "In another slot:");
    ui->choose("wb", "Bank B");
    app.write_view.number = 10;
    ui->click("Write");
    EXPECT_TRUE(app.write_view.open);  // showing how the write goes
    ASSERT_TRUE(ui->frames_until([&] { return app.model.status() == "Wrote A005 to B010."; }, 60s))
        << app.model.status();
    ASSERT_TRUE(app.model.range_write());
    EXPECT_TRUE(std::filesystem::exists(app.model.range_write()->backup)) << app.model.range_write()->backup;
    // B010 holds what the M50 holds; A005 was written elsewhere, so it still has changes to lose.
    EXPECT_EQ(app.model.library().at(1, 10)->data, written);
    EXPECT_FALSE(app.model.unsaved(sysex::Slot{1, 10}.index()));
    EXPECT_TRUE(app.model.unsaved(5));

    ui.reset();
    ASSERT_EQ(jack.stop_m50(), 0);
    library::Library saved;
    ASSERT_TRUE(saved.load_file(memory));
    ASSERT_TRUE(saved.at(1, 10));
    EXPECT_EQ(saved.at(1, 10)->data, written);
    EXPECT_EQ(saved.at(0, 5)->data, fixtures::program_data(5));
}

// "Back up the M50…": a cancelled backup leaves no file; a whole one holds every object the
// M50 keeps, byte for byte, and the window's own Programs and their edits stay as they were.
TEST(WindowOverJack, BackUpTheM50HoldsEveryObjectAndLeavesTheWindowsProgramsAlone) {
    if (!e2e::find_program("jackd")) GTEST_SKIP() << "jackd is not installed";
    e2e::JackM50 jack;
    if (auto error = jack.start()) FAIL() << *error;
    const auto memory = jack.dir / "memory.syx";
    ASSERT_FALSE(jack.start_m50({"--save", memory.string()}));

    harness::Options options;
    options.real_worker = true;
    std::optional<harness::Ui> ui(std::in_place, options);
    app::App& app = ui->app();
    programs::read_into(app.model, 0, programs::program("Mine"));
    app.model.select(app::Selection::stored(0, 0));
    app.model.rename("Mine, edited");
    app.model.end_step();
    ASSERT_TRUE(ui->frames_until([&] { return app.model.connection().has_value(); }, 60s)) << app.model.status();
    const auto ended = [&] { return !app.whole_backup.running() && !app.whole_backup.result.empty(); };

    ui->click("Back up the M50\u2026");
    ui->frame();
    ui->click("Back up");
    ASSERT_TRUE(ui->frames_until([&] { return app.whole_backup.series_read >= 5; }, 120s)) << app.model.status();
    ui->click("Cancel");
    ASSERT_TRUE(ui->frames_until(ended, 60s));
    EXPECT_EQ(app.whole_backup.result, "Cancelled; no backup was saved.");
    EXPECT_TRUE(files_in(ui->backups()).empty());
    ui->click("Close");

    ui->click("Back up the M50\u2026");
    ui->frame();
    ui->click("Back up");
    ASSERT_TRUE(ui->frames_until(ended, 600s)) << app.whole_backup.reading;
    const auto files = files_in(ui->backups());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].filename().string().ends_with(" backup of the M50.syx")) << files[0];
    EXPECT_FALSE(files[0].filename().string().ends_with("incomplete backup of the M50.syx")) << files[0];
    EXPECT_EQ(app.whole_backup.result, "Saved 640 Programs, 512 Combinations, 1 Global, 48 Drum Kits, 1028 Arpeggio "
                                       "Patterns, 1000 Drum Track Patterns to " + files[0].string() + ".");
    EXPECT_TRUE(app.whole_backup.succeeded);
    EXPECT_EQ(app.model.library().occupied(), 1u);
    ASSERT_TRUE(app.model.program_at(0));
    EXPECT_EQ(app.model.program_at(0)->name(), "Mine, edited");
    EXPECT_TRUE(app.model.unsaved(0));

    const auto saved = stored_objects(files[0]);  // the backups folder goes with the window
    ui.reset();
    ASSERT_EQ(jack.stop_m50(), 0);
    EXPECT_EQ(saved.size(), 640u + 512 + 1 + 48 + 1028 + 1000);
    EXPECT_TRUE(saved == stored_objects(memory));
}

}  // namespace
