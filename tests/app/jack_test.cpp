// The window against the virtual M50 over JACK: reading a bank and writing a Program.
#include <gtest/gtest.h>

#include <fstream>

#include "harness.hpp"
#include "support/dumps.hpp"
#include "support/jack_server.hpp"

namespace {

using namespace std::chrono_literals;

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

}  // namespace
