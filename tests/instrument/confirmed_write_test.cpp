// Writes through the worker into the virtual M50 inside this process, as the window's
// Write… does them: a Program counts as written only once the M50 holds its bytes,
// and the M50's own edit buffer is kept in the backup and put back at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>

#include "instrument/device.hpp"
#include "midi/log.hpp"
#include "midi/worker.hpp"
#include "support/folder.hpp"
#include "sysex/device.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using midi::Bytes;

Bytes program(uint8_t fill) { return Bytes(sysex::kProgramSize, fill); }

struct Losing : midi::InProcessDevice {
    std::unique_ptr<midi::InProcessDevice> device;
    int to_lose = 0;
    Losing(std::unique_ptr<midi::InProcessDevice> inner, int lost) : device(std::move(inner)), to_lose(lost) {}
    bool receive(std::span<const uint8_t> message) override {
        if (to_lose > 0 && message.size() > 6 && message[6] == sysex::kCurrentRequest) {
            --to_lose;
            return true;
        }
        return device->receive(message);
    }
};

class ConfirmedWrite : public ::testing::Test {
protected:
    const virtual_m50::Memory before = virtual_m50::generate_memory();
    std::shared_ptr<midi::MidiLog> log = std::make_shared<midi::MidiLog>();
    midi::Sender<midi::Job> jobs;
    midi::Receiver<midi::Event> events;
    const fixtures::Folder scratch{"patchwell-confirmed"};
    const fs::path folder = scratch.path;

    void TearDown() override {
        jobs = midi::Sender<midi::Job>();
        midi::Event ignored;
        while (events.take_for(ignored, 60s) == midi::Take::Item) {
        }
    }

    // The instrument never hears the first `lost` edit-buffer requests, as if lost on the cable.
    void connect(virtual_m50::Options options, int lost = 0) {
        const midi::InProcessPorts ports{"virtual M50", [options, memory = before, lost](midi::Sender<Bytes> replies) {
                                             auto device = virtual_m50::open_device(
                                                 virtual_m50::Instrument{options, memory}, std::move(replies));
                                             return std::unique_ptr<midi::InProcessDevice>(
                                                 std::make_unique<Losing>(std::move(device), lost));
                                         }};
        auto [j, e] = midi::spawn_worker({}, midi::WorkerTimings{2, 1, 5}, midi::WorkerParts{log, {ports}, nullptr});
        jobs = std::move(j);
        events = std::move(e);
        jobs.push(midi::job::Connect{ports.name, ports.name});
        ASSERT_TRUE(std::holds_alternative<midi::event::Connected>(next()));
    }

    midi::Event next() {
        midi::Event event;
        EXPECT_EQ(events.take_for(event, 60s), midi::Take::Item);
        return event;
    }
    // The next event of that kind; an empty one when none came.
    template <class E>
    E next_a() {
        midi::Event event;
        while (events.take_for(event, 60s) == midi::Take::Item)
            if (auto* found = std::get_if<E>(&event)) return *found;
        ADD_FAILURE() << "the worker went quiet";
        return E{};
    }

    // The write of `programs` into B000 on, with a backup into the test's folder, and
    // of `joined` Combinations after them.
    midi::event::RangeWritten write(const std::vector<Bytes>& programs, bool backup,
                                    std::vector<midi::job::Placement> joined = {},
                                    std::optional<std::vector<midi::job::EditBuffer>> put_back = std::nullopt) {
        midi::job::WriteRange job;
        for (size_t n = 0; n < programs.size(); ++n) job.programs.push_back({1, uint8_t(n), programs[n], 0});
        job.joined = std::move(joined);
        job.put_back = std::move(put_back);
        if (backup)
            job.keep_backup = [this](const Bytes& dumps) -> common::Expected<std::string> {
                std::ofstream(folder / "backup.syx", std::ios::binary)
                    .write(reinterpret_cast<const char*>(dumps.data()), std::streamsize(dumps.size()));
                return (folder / "backup.syx").string();
            };
        jobs.push(std::move(job));
        return next_a<midi::event::RangeWritten>();
    }

    Bytes kept_backup() const {
        std::ifstream in(folder / "backup.syx", std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // What the M50 holds of one request's answer.
    Bytes held_of(const Bytes& request, uint8_t kind) {
        jobs.push(midi::job::Request{request, kind, "held"});
        return next_a<midi::event::DumpReceived>().dump.data;
    }

    // What the M50 holds now: the edit buffer, then B000 on.
    std::vector<Bytes> held(size_t slots) {
        std::vector<Bytes> found;
        jobs.push(midi::job::Request{sysex::request_current(0, sysex::kProgramKind), sysex::kProgramKind, "edit"});
        found.push_back(next_a<midi::event::DumpReceived>().dump.data);
        std::vector<Bytes> requests;
        for (uint8_t n = 0; n < slots; ++n) requests.push_back(sysex::request_stored(0, sysex::kProgramKind, 1, n));
        jobs.push(midi::job::RequestMany{requests, sysex::kProgramKind, "bank B", {}});
        for (size_t n = 0; n < slots; ++n) found.push_back(next_a<midi::event::DumpReceived>().dump.data);
        return found;
    }
};

TEST_F(ConfirmedWrite, LostDumpsAreSentAgainAndTheEditBufferComesBack) {
    virtual_m50::Options options;
    options.ignore_dump_every = 3;
    connect(options);
    const std::vector<Bytes> programs{program(1), program(2), program(3), program(4), program(5), program(6)};
    const auto result = write(programs, true);
    EXPECT_EQ(result.written, 6u);
    EXPECT_FALSE(result.stopped_at) << result.stopped;
    EXPECT_EQ(result.edit_buffer, "");

    std::vector<Bytes> expected{before.edit_buffer.data};
    expected.insert(expected.end(), programs.begin(), programs.end());
    EXPECT_EQ(held(programs.size()), expected);

    // The backup: the six slots as they were, then the edit buffer as a current-object dump.
    const Bytes kept = kept_backup();
    const auto messages = sysex::split(kept);
    ASSERT_EQ(messages.size(), 7u);
    for (size_t n = 0; n < 6; ++n) EXPECT_EQ(sysex::parse(messages[n])->data, before.slots[sysex::Slot::index_of(1, n)].data) << n;
    const auto current = sysex::parse(messages[6]);
    EXPECT_FALSE(current->stored);
    EXPECT_EQ(current->data, before.edit_buffer.data);

    // The MIDI log shows each confirming request.
    const std::string log_text = midi::log_text(log->entries());
    EXPECT_NE(log_text.find("Program request, edit buffer"), std::string::npos);
}

// The edit buffer read before anything is written is asked for again, as every other
// request is: one lost answer costs a short wait, not the run (the first wait is the long one).
TEST_F(ConfirmedWrite, ALostAnswerToTheFirstEditBufferRequestIsAskedAgain) {
    const struct {
        int lost;
        size_t written;
        std::string stopped;
    } cases[] = {
        {1, 1, ""},
        {3, 0,
         "The M50 did not send its edit buffer for the backup, so nothing was written. Check that its global MIDI "
         "channel matches and that SysEx is enabled in Global > MIDI."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lost);
        connect({}, c.lost);
        const auto result = write({program(0x61)}, true);
        EXPECT_EQ(result.written, c.written);
        EXPECT_EQ(result.stopped, c.stopped);
        const Bytes written_or_not = c.written ? program(0x61) : before.slots[128].data;
        EXPECT_EQ(held(1), (std::vector<Bytes>{before.edit_buffer.data, written_or_not}));
        if (c.written) {
            EXPECT_EQ(sysex::parse(sysex::split(kept_backup()).back())->data, before.edit_buffer.data);
        }
        TearDown();
    }
}

TEST_F(ConfirmedWrite, ADumpNeverTakenStopsTheRunAtItsSlot) {
    virtual_m50::Options options;
    options.ignore_dump_every = 1;
    connect(options);
    const auto result = write({program(0x11), program(0x12)}, false);
    EXPECT_EQ(result.written, 0u);
    EXPECT_EQ(result.stopped_at, 0u);
    EXPECT_EQ(result.stopped,
              "B000 was not written: after 3 tries the M50's edit buffer still held other bytes (the first at data "
              "byte 0: 0x56 instead of 0x11).");
    EXPECT_EQ(result.edit_buffer, "");
    EXPECT_EQ(held(2), (std::vector<Bytes>{before.edit_buffer.data, before.slots[128].data, before.slots[129].data}));
}

TEST_F(ConfirmedWrite, MemoryProtectLeavesTheEditBufferAsItWas) {
    virtual_m50::Options options;
    options.protect = true;
    connect(options);
    const auto result = write({program(0x21)}, false);
    EXPECT_EQ(result.written, 0u);
    EXPECT_EQ(result.stopped, "The M50's memory is protected (Global > Basic > Memory Protect).");
    EXPECT_EQ(held(1), (std::vector<Bytes>{before.edit_buffer.data, before.slots[128].data}));
}

// Combinations that play the Programs written join the run: one backup holds every place
// and both edit buffers first, the Combinations are written after the Programs in their own
// mode, and each edit buffer is put back.
TEST_F(ConfirmedWrite, JoinedCombinationsShareTheBackupAndTheirEditBufferComesBack) {
    connect({});
    const uint8_t combi = sysex::kCombinationObject.kind;
    const sysex::ObjectAddress c005{combi, 0, 5}, c130{combi, 1, 2};
    const Bytes first(sysex::kCombinationObject.size, 0x31), second(sysex::kCombinationObject.size, 0x32);
    const auto result = write({program(0x41)}, true, {{0, 5, first, 0}, {1, 2, second, 0}});
    EXPECT_EQ(result.total, 3u);
    EXPECT_EQ(result.written, 3u);
    EXPECT_FALSE(result.stopped_at) << result.stopped;
    EXPECT_EQ(result.edit_buffer, "");

    EXPECT_EQ(held(1), (std::vector<Bytes>{before.edit_buffer.data, program(0x41)}));
    EXPECT_EQ(held_of(sysex::request_stored(0, combi, 0, 5), combi), first);
    EXPECT_EQ(held_of(sysex::request_stored(0, combi, 1, 2), combi), second);
    EXPECT_EQ(held_of(sysex::request_current(0, combi), combi), before.edit_buffers.at(combi).data);

    // B000, the two Combination slots as they were, then the Program and Combination edit buffers.
    const Bytes kept = kept_backup();
    const auto messages = sysex::split(kept);
    ASSERT_EQ(messages.size(), 5u);
    std::vector<sysex::Dump> dumps;
    for (const auto& message : messages) dumps.push_back(*sysex::parse(message));
    EXPECT_EQ(dumps[0].data, before.slots[sysex::Slot::index_of(1, 0)].data);
    EXPECT_EQ(dumps[1].data, before.objects.at(c005).data);
    EXPECT_EQ(dumps[2].data, before.objects.at(c130).data);
    EXPECT_EQ(dumps[3].data, before.edit_buffer.data);
    EXPECT_EQ(dumps[4].data, before.edit_buffers.at(combi).data);
    EXPECT_EQ((std::vector<uint8_t>{dumps[0].kind, dumps[1].kind, dumps[2].kind, dumps[3].kind, dumps[4].kind}),
              (std::vector<uint8_t>{0, combi, combi, 0, combi}));

    // Each Combination is confirmed through the Combination edit buffer.
    const std::string log_text = midi::log_text(log->entries());
    EXPECT_NE(log_text.find("Combination request, edit buffer"), std::string::npos) << log_text;
}

// A first run reports the edit buffer it found; a resumed run is given that one and puts
// it back in place of what the M50 held when it began, or says it could not.
TEST_F(ConfirmedWrite, AResumedRunPutsBackTheEditBufferItsFirstRunFound) {
    connect({});
    const auto first = write({program(0x51)}, false);
    ASSERT_EQ(first.edit_buffers.size(), 1u);
    EXPECT_EQ(first.edit_buffers[0].kind, sysex::kProgramKind);
    EXPECT_EQ(sysex::parse(first.edit_buffers[0].dump)->data, before.edit_buffer.data);

    // The M50 now holds something else in its edit buffer, as after a stop whose put-back failed.
    const Bytes found = sysex::Dump{program(0x77), false, 0, 0, sysex::kProgramKind, 0}.to_message(0);
    const auto resumed = write({program(0x52)}, false, {}, std::vector<midi::job::EditBuffer>{
                                                               {sysex::kProgramKind, sysex::kProgramMode, found}});
    EXPECT_EQ(resumed.written, 1u);
    EXPECT_EQ(resumed.edit_buffer, "");
    EXPECT_EQ(held(1), (std::vector<Bytes>{program(0x77), program(0x52)}));

    const auto unknown = write({program(0x53)}, false, {}, std::vector<midi::job::EditBuffer>{
                                                               {sysex::kProgramKind, sysex::kProgramMode, {}}});
    EXPECT_EQ(unknown.written, 1u);
    EXPECT_EQ(unknown.edit_buffer,
              "The M50 did not send its edit buffer before the first run, so what it held before could not be put back.");
}

// A restore gives the file's edit buffers: each goes back in place of the M50's, that of a
// kind not written too, while the backup still holds what the M50 had.
TEST_F(ConfirmedWrite, EditBuffersGivenGoBackWhileTheBackupKeepsTheM50s) {
    connect({});
    const uint8_t combi = sysex::kCombinationObject.kind;
    const Bytes file_combination(sysex::kCombinationObject.size, 0x62);
    const auto result = write(
        {program(0x61)}, true, {},
        std::vector<midi::job::EditBuffer>{
            {sysex::kProgramKind, sysex::kProgramMode,
             sysex::Dump{program(0x60), false, 0, 0, sysex::kProgramKind, 0}.to_message(0)},
            {combi, *sysex::kCombinationObject.write_mode,
             sysex::Dump{file_combination, false, 0, 0, combi, 0}.to_message(0)}});
    EXPECT_EQ(result.written, 1u);
    EXPECT_EQ(result.edit_buffer, "");
    EXPECT_EQ(result.returned, (std::vector<uint8_t>{combi, sysex::kProgramKind}));
    EXPECT_EQ(held(1), (std::vector<Bytes>{program(0x60), program(0x61)}));
    EXPECT_EQ(held_of(sysex::request_current(0, combi), combi), file_combination);

    // B000 as it was, then the M50's own Program and Combination edit buffers.
    const Bytes kept = kept_backup();
    const auto messages = sysex::split(kept);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(sysex::parse(messages[0])->data, before.slots[sysex::Slot::index_of(1, 0)].data);
    EXPECT_EQ(sysex::parse(messages[1])->data, before.edit_buffer.data);
    EXPECT_EQ(sysex::parse(messages[2])->data, before.edit_buffers.at(combi).data);
}

}  // namespace
