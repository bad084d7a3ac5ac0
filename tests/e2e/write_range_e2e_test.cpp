// Range writes through the real worker against the virtual M50 over JACK: the backup
// taken first, a resume from the slot that failed, and a cancel.
#include <gtest/gtest.h>

#include "midi/write_range.hpp"
#include "programs_file.hpp"
#include "worker_over_jack.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using midi::Event;
namespace event = midi::event;
namespace job = midi::job;

constexpr uint8_t kBankD = 3;

class WriteRangeOverJack : public e2e::WorkerOverJack {
protected:
    fs::path before_file() { return fixtures::write_file(jack.dir / "before.syx", e2e::bank_file("Before", kBankD, 0, 128)); }

    // The virtual M50 holding "Before N" in bank D, with a connected worker.
    void start_holding_before(std::vector<std::string> options, midi::WorkerTimings timings = {}) {
        options.insert(options.end(), {"--load", before_file().string()});
        start(options, timings);
    }

    // "Restored N" for slots D000 … D(count-1).
    static std::vector<job::Placement> programs(size_t count) {
        std::vector<job::Placement> all;
        for (uint8_t n = 0; n < count; ++n) all.push_back({kBankD, n, e2e::program_data("Restored", n), 0x20});
        return all;
    }

    // A job whose backup is kept in `kept`.
    static job::WriteRange write_job(std::vector<job::Placement> targets, std::shared_ptr<midi::Bytes> kept,
                                     std::shared_ptr<std::atomic<bool>> cancel = nullptr) {
        job::WriteRange range{std::move(targets), 0, {}, cancel};
        if (kept)
            range.keep_backup = [kept](const midi::Bytes& dumps) -> common::Expected<std::string> {
                *kept = dumps;
                return std::string("kept");
            };
        return range;
    }

    std::vector<Event> until_written() { return worker->until_a<event::RangeWritten>(); }
};

TEST_F(WriteRangeOverJack, AResumeFromTheSlotThatFailedFinishesTheRun) {
    start_holding_before({"--stop-after-writes", "5"}, midi::WorkerTimings{10, 3, 60});
    auto kept = std::make_shared<midi::Bytes>();
    worker->post(write_job(programs(12), kept));
    auto events = until_written();
    const auto done = std::get<event::RangeWritten>(events.back());
    EXPECT_EQ(done.written, 5u);
    EXPECT_EQ(done.total, 12u);
    ASSERT_EQ(done.stopped_at, 5u);
    EXPECT_EQ(done.stopped,
              "D005 was not written: after 3 tries the M50 still did not send its edit buffer back to confirm it.");
    EXPECT_FALSE(done.cancelled);
    ASSERT_EQ(e2e::all_of<event::BackupKept>(events).size(), 1u);
    std::vector<size_t> writing;
    for (const auto& w : e2e::all_of<event::Writing>(events)) {
        EXPECT_EQ(w.n, 12u);
        writing.push_back(w.j);
    }
    EXPECT_EQ(writing, (std::vector<size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(midi::event::writing_text({6, 12}), "Writing 6 of 12");
    // The backup holds the twelve slots as they were, in order.
    const auto backup = fixtures::write_file(jack.dir / "backup.syx", *kept);
    const auto dumps = e2e::stored_dumps_of(backup);
    ASSERT_EQ(dumps.size(), 12u);
    for (uint8_t n = 0; n < 12; ++n) {
        EXPECT_EQ(dumps[n].number, n);
        EXPECT_EQ(dumps[n].data, e2e::program_data("Before", n));
    }

    // Switched on again with what it held, the rest goes in from D005.
    ASSERT_EQ(jack.stop_m50(), 0);
    const fs::path halfway = jack.dir / "halfway.syx";
    fs::rename(saved_file(), halfway);
    ASSERT_FALSE(jack.start_m50({"--load", halfway.string(), "--save", saved_file().string()}));
    worker->post(job::Connect{});
    ASSERT_TRUE(std::holds_alternative<event::Connected>(worker->until([](const Event&) { return true; }).back()));
    auto rest = programs(12);
    rest.erase(rest.begin(), rest.begin() + static_cast<long>(*done.stopped_at));
    worker->post(write_job(rest, nullptr));
    events = until_written();
    const auto resumed = std::get<event::RangeWritten>(events.back());
    EXPECT_EQ(resumed.written, 7u);
    EXPECT_FALSE(resumed.stopped_at);
    EXPECT_TRUE(e2e::all_of<event::BackupKept>(events).empty());
    const auto memory = stop_and_read_memory();
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(memory.slots.at(sysex::Slot::index_of(kBankD, n)), e2e::program_data("Restored", static_cast<unsigned>(n))) << n;
    EXPECT_EQ(memory.slots.at(sysex::Slot{kBankD, 12}.index()), e2e::program_data("Before", 12));
}

TEST_F(WriteRangeOverJack, ACancelStopsBeforeTheNextProgram) {
    start_holding_before({});
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    worker->post(write_job(programs(40), std::make_shared<midi::Bytes>(), cancel));
    auto events = worker->until([&](const Event& e) {
        if (auto* w = std::get_if<event::Writing>(&e); w && w->j == 3) cancel->store(true);
        return std::holds_alternative<event::RangeWritten>(e);
    });
    const auto done = std::get<event::RangeWritten>(events.back());
    EXPECT_TRUE(done.cancelled);
    EXPECT_GE(done.written, 3u);
    EXPECT_LT(done.written, 40u);
    EXPECT_EQ(done.stopped_at, done.written);
    const auto memory = stop_and_read_memory();
    for (size_t n = 0; n < 40; ++n)
        EXPECT_EQ(memory.slots.at(sysex::Slot::index_of(kBankD, n)),
                  e2e::program_data(n < done.written ? "Restored" : "Before", static_cast<unsigned>(n)))
            << n;
}

TEST_F(WriteRangeOverJack, NothingIsWrittenWhenTheBackupCannotBeRead) {
    start_holding_before({"--ignore-every", "1"}, midi::WorkerTimings{2, 1, 60});
    auto kept = std::make_shared<midi::Bytes>();
    worker->post(write_job(programs(3), kept));
    const auto done = std::get<event::RangeWritten>(until_written().back());
    EXPECT_TRUE(done.backup_failed);
    EXPECT_EQ(done.written, 0u);
    EXPECT_EQ(done.stopped_at, 0u);
    EXPECT_EQ(done.stopped, "The M50 did not send its edit buffer for the backup, so nothing was written. Check "
                            "that its global MIDI channel matches and that SysEx is enabled in Global > MIDI.");
    EXPECT_TRUE(kept->empty());
    const auto memory = stop_and_read_memory();
    for (int n = 0; n < 3; ++n) EXPECT_EQ(memory.slots.at(sysex::Slot::index_of(kBankD, n)), e2e::program_data("Before", static_cast<unsigned>(n)));
}

TEST_F(WriteRangeOverJack, ASaveThatFailsStopsTheRunToo) {
    start_holding_before({});
    job::WriteRange range = write_job(programs(2), nullptr);
    range.keep_backup = [](const midi::Bytes&) -> common::Expected<std::string> {
        return common::Error{"Cannot save the backup /full/b.syx: No space left on device."};
    };
    worker->post(range);
    const auto done = std::get<event::RangeWritten>(until_written().back());
    EXPECT_TRUE(done.backup_failed);
    EXPECT_EQ(done.written, 0u);
    EXPECT_EQ(done.stopped,
              "Cannot save the backup /full/b.syx: No space left on device. Nothing was written.");
    EXPECT_EQ(stop_and_read_memory().slots.at(sysex::Slot{kBankD, 0}.index()), e2e::program_data("Before", 0));
}

}  // namespace
