// The worker against the virtual M50 over a private JACK server: the real
// port layer, RtMidi, JACK and the instrument's answers.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "midi/ports.hpp"
#include "support/jack_server.hpp"
#include "sysex/device.hpp"
#include "sysex/sysex.hpp"
#include "worker_over_jack.hpp"

namespace {

using namespace midi;
using namespace e2e;
using sysex::Bytes;

Bytes program_named(const std::string& name) {
    Bytes data(sysex::kProgramSize, 0);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    std::fill_n(data.begin(), 24, ' ');
    std::copy(name.begin(), name.end(), data.begin());
    return data;
}

Bytes current_dump_of(const Bytes& data) {
    return sysex::Dump{data, false, 0, 0, sysex::kProgramKind, 0}.to_message(0);
}

TEST_F(WorkerOverJack, ConnectsToTheM50sPortsByNameOrAutomatically) {
    auto connected = start();
    EXPECT_NE(connected.input.find("M50 out"), std::string::npos) << connected.input;
    EXPECT_NE(connected.output.find("M50 in"), std::string::npos) << connected.output;

    // Our own ports now exist on the server too, and stay out of the lists.
    auto names = list_ports();
    EXPECT_EQ(names.system, "JACK");
    for (const auto& name : names.inputs) EXPECT_FALSE(is_own_port(name)) << name;
    for (const auto& name : names.outputs) EXPECT_FALSE(is_own_port(name)) << name;

    worker->post(job::Connect{connected.input, connected.output});
    worker->post(job::Connect{connected.input, std::string("virtual M50:no such port")});
    auto events = worker->until_a<event::NotFound>();
    ASSERT_EQ(events.size(), 2u);
    auto* again = std::get_if<event::Connected>(&events[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->input, connected.input);
    EXPECT_EQ(again->output, connected.output);

    // The failed attempt closed the link it replaced.
    worker->post(job::Send{0, {sysex::mode_change(0, sysex::kProgramMode)}});
    auto after = worker->until([](const Event&) { return true; });
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(std::get<event::Failed>(after[0]).text, "The M50 is not connected.");
}

TEST_F(WorkerOverJack, FindsNothingWithoutAnM50AndNeverPicksItsOwnPorts) {
    auto connected = start();
    ASSERT_FALSE(connected.input.empty());
    // The first worker keeps its ports "Patchwell:m50-in" and "Patchwell-01:m50-out"
    // open while the instrument goes away; a second one must not take them for an M50.
    EXPECT_EQ(jack.stop_m50(), 0);
    e2e::WorkerSession second;
    second.post(job::Connect{});
    auto events = second.until([](const Event&) { return true; });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<event::NotFound>(events[0]));
}

TEST_F(WorkerOverJack, FindsNothingWhenNoPortNamesTheM50) {
    ASSERT_FALSE(jack.start_m50({"--name", "Synth"}));
    worker.emplace();
    worker->post(job::Connect{});
    auto events = worker->until([](const Event&) { return true; });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<event::NotFound>(events[0]));
}

TEST_F(WorkerOverJack, GetsTheEditBuffer) {
    start({"--noise"});
    worker->post(job::Request{sysex::request_current(0, 0), 0, "the edit buffer"});
    worker->post(job::Send{});  // marks the end of the request's events
    auto events = worker->until_a<event::Sent>();
    EXPECT_EQ(progress_texts(events), std::vector<std::string>{"Waiting for the edit buffer\u2026"});
    EXPECT_TRUE(all_of<event::Failed>(events).empty());
    auto received = dumps(events);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].stored);
    EXPECT_EQ(std::string(received[0].data.begin(), received[0].data.begin() + 19), "Virtual edit buffer");
    EXPECT_EQ(received[0].data, stop_and_read_memory().edit_buffer);
}

TEST_F(WorkerOverJack, ReadsAWholeBankByteForByte) {
    start();
    worker->post(job::RequestMany{bank_requests(1), 0, "bank B", {}});
    auto events = worker->until_a<event::BankRead>();

    std::vector<std::string> expected_progress{"Reading bank B\u2026 0 / 128", "Waiting for bank B\u2026"};
    for (int j = 1; j <= 128; ++j) expected_progress.push_back("Reading bank B\u2026 " + std::to_string(j) + " / 128");
    EXPECT_EQ(progress_texts(events), expected_progress);
    auto read = std::get<event::BankRead>(events.back());
    EXPECT_EQ(read.read, 128u);
    EXPECT_EQ(read.total, 128u);

    auto received = dumps(events);
    ASSERT_EQ(received.size(), 128u);
    auto memory = stop_and_read_memory();
    for (int n = 0; n < 128; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(received[n].stored);
        EXPECT_EQ(received[n].bank, 1);
        EXPECT_EQ(received[n].number, n);
        EXPECT_EQ(received[n].data, memory.slots[sysex::Slot::index_of(1, n)]);
    }
}

TEST_F(WorkerOverJack, RepeatsUnansweredRequestsUntilEverySlotIsRead) {
    // Every tenth request goes unanswered; the repeat of each is answered. An answer
    // that comes after its wait has ended is still taken when it is for that slot.
    start({"--ignore-every", "10"}, WorkerTimings{10, 1});
    worker->post(job::RequestMany{bank_requests(0), 0, "bank A", {}});
    auto events = worker->until_a<event::BankRead>();
    auto read = std::get<event::BankRead>(events.back());
    EXPECT_EQ(read.read, 128u);
    EXPECT_EQ(read.total, 128u);
    EXPECT_EQ(read.stopped, "");
    EXPECT_TRUE(all_of<event::Failed>(events).empty());
    EXPECT_EQ(progress_texts(events).back(), "Reading bank A\u2026 128 / 128");
    std::set<int> numbers;
    for (const auto& dump : dumps(events)) numbers.insert(dump.number);
    EXPECT_EQ(numbers.size(), 128u);
}

TEST_F(WorkerOverJack, OnlyTheAskedSlotsDumpAnswersARequest) {
    // Every fifth request is answered with the next slot's Program: it is posted for
    // filing, the wait goes on, and the repeated request brings the right one.
    start({"--answer-other-every", "5"}, WorkerTimings{10, 1});
    worker->post(job::RequestMany{first_requests(1, 20), 0, "bank B", {}});
    auto events = worker->until_a<event::BankRead>();
    auto read = std::get<event::BankRead>(events.back());
    EXPECT_EQ(read.read, 20u);
    EXPECT_EQ(read.stopped, "");
    auto memory = stop_and_read_memory();
    std::map<int, int> answers;  // number -> dumps received
    for (const auto& dump : dumps(events)) {
        ASSERT_EQ(dump.bank, 1);
        EXPECT_EQ(dump.data, memory.slots.at(dump.slot().index())) << int(dump.number);
        ++answers[dump.number];
    }
    EXPECT_EQ(answers.size(), 20u);
    EXPECT_EQ(dumps(events).size(), 24u);  // and B005, B009, B013, B017 in place of the one before
}

TEST_F(WorkerOverJack, ReportsASilentM50) {
    start({"--silent"}, WorkerTimings{1, 1});
    worker->post(job::Request{sysex::request_current(0, 0), 0, "the edit buffer"});
    worker->post(job::RequestMany{bank_requests(2), 0, "bank C", {}});
    auto events = worker->until_a<event::BankRead>();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(std::get<event::Progress>(events[0]).text, "Waiting for the edit buffer\u2026");
    EXPECT_EQ(std::get<event::Failed>(events[1]).text,
              "No reply to the request for the edit buffer" + kNoReplyEnd);
    EXPECT_EQ(event::progress_text(std::get<event::BankProgress>(events[2])), "Reading bank C\u2026 0 / 128");
    EXPECT_EQ(std::get<event::Progress>(events[3]).text, "Waiting for bank C\u2026");
    // The first request is sent once: a silent M50 ends the read after one wait.
    auto read = std::get<event::BankRead>(events[4]);
    EXPECT_EQ(read.read, 0u);
    EXPECT_EQ(read.total, 128u);
    EXPECT_EQ(read.stopped, "No reply to the request for bank C" + kNoReplyEnd);
}

TEST_F(WorkerOverJack, SendsAProgramToTheEditBuffer) {
    start();
    const Bytes program = program_named("Sent to the edit buf");
    worker->post(job::Send{30, {sysex::mode_change(0, sysex::kProgramMode), current_dump_of(program)}});
    auto events = worker->until_a<event::Sent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<event::Sent>(events[0]).count, 2u);
    // Its answer comes after the dump was taken, so the instrument is not stopped before.
    worker->post(job::Request{sysex::request_current(0, 0), 0, "the edit buffer"});
    worker->post(job::Send{});
    auto received = dumps(worker->until_a<event::Sent>());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].data, program);
    EXPECT_EQ(stop_and_read_memory().edit_buffer, program);
}

TEST_F(WorkerOverJack, WritesAProgramAndPostsTheVerdict) {
    start();
    const Bytes program = program_named("Written to B005");
    worker->post(job::Send{60, {sysex::mode_change(0, sysex::kProgramMode), current_dump_of(program),
                                sysex::write_request(0, 0, 1, 5)}});
    auto events = worker->until_a<event::Reply>();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<event::Sent>(events[0]).count, 3u);
    EXPECT_EQ(std::get<event::Reply>(events[1]).text, "The M50 accepted it.");
    auto memory = stop_and_read_memory();
    EXPECT_EQ(memory.slots[sysex::Slot::index_of(1, 5)], program);
    EXPECT_EQ(memory.edit_buffer, program);
}

TEST_F(WorkerOverJack, AProtectedWriteStoresNothing) {
    start({"--protect"});
    const Bytes program = program_named("Not written");
    worker->post(job::Send{60, {sysex::mode_change(0, sysex::kProgramMode), current_dump_of(program),
                                sysex::write_request(0, 0, 1, 5)}});
    auto events = worker->until_a<event::Reply>();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<event::Reply>(events[1]).text,
              "The M50's memory is protected (Global > Basic > Memory Protect).");
    EXPECT_NE(stop_and_read_memory().slots[sysex::Slot::index_of(1, 5)], program);
}

TEST_F(WorkerOverJack, PostsRepliesAndOtherDumpsWhileWaiting) {
    // Before its answer the M50 sends a result reply and a dump of object kind 1.
    start({"--inject-reply", "4", "--inject-other-kind", "--noise"});
    worker->post(job::Request{sysex::request_stored(0, 0, 0, 7), 0, "A007"});
    worker->post(job::Send{});
    auto events = worker->until_a<event::Sent>();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(std::get<event::Progress>(events[0]).text, "Waiting for A007\u2026");
    EXPECT_EQ(std::get<event::Reply>(events[1]).text, "The M50 is in the wrong mode for that.");
    auto received = dumps(events);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].kind, 1);
    EXPECT_EQ(received[1].kind, 0);
    EXPECT_EQ(received[1].number, 7);
    EXPECT_TRUE(std::holds_alternative<event::Sent>(events[4]));
}

TEST_F(WorkerOverJack, RunsJobsQueuedBehindABankReadInOrder) {
    start();
    worker->post(job::RequestMany{bank_requests(4), 0, "bank E", {}});
    worker->post(job::Request{sysex::request_current(0, 0), 0, "the edit buffer"});
    worker->post(job::Send{0, {sysex::mode_change(0, sysex::kProgramMode)}});
    auto events = worker->until_a<event::Sent>();
    auto bank_read = std::find_if(events.begin(), events.end(), [](const Event& e) {
        return std::holds_alternative<event::BankRead>(e);
    });
    ASSERT_NE(bank_read, events.end());
    EXPECT_EQ(std::get<event::BankRead>(*bank_read).read, 128u);
    // After the bank: the edit buffer's wait and dump, then the send.
    ASSERT_EQ(events.end() - bank_read, 4);
    EXPECT_EQ(std::get<event::Progress>(bank_read[1]).text, "Waiting for the edit buffer\u2026");
    EXPECT_FALSE(std::get<event::DumpReceived>(bank_read[2]).dump.stored);
    EXPECT_EQ(std::get<event::Sent>(bank_read[3]).count, 1u);
}

}  // namespace
