// The worker when the instrument or the MIDI system misbehaves: every job ends
// in an event a user can read, and the next one works once the fault is gone.
#include <gtest/gtest.h>

#include "worker_over_jack.hpp"

namespace {

using namespace midi;
using namespace e2e;

// Posts the job with a marker behind it and returns its events.
std::vector<Event> run(WorkerSession& worker, Job job) {
    worker.post(std::move(job));
    worker.post(job::Send{});
    auto events = worker.until_a<event::Sent>();
    EXPECT_FALSE(events.empty() && !std::holds_alternative<event::Sent>(events.back())) << "no end";
    if (!events.empty()) events.pop_back();
    return events;
}

std::vector<std::string> failures(const std::vector<Event>& events) {
    std::vector<std::string> texts;
    for (const auto& f : all_of<event::Failed>(events)) texts.push_back(f.text);
    return texts;
}

TEST_F(WorkerOverJack, AnM50ThatStopsInTheMiddleOfABankRead) {
    // Three slots in a row without any answer, each asked three times, end the read
    // there instead of at its last slot.
    start({"--quit-after", "3"}, WorkerTimings{3, 1});
    auto events = run(*worker, job::RequestMany{bank_requests(0), 0, "bank A", {}});
    auto read = all_of<event::BankRead>(events);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].read, 3u);
    EXPECT_EQ(read[0].total, 128u);
    EXPECT_EQ(read[0].stopped, "The M50 stopped answering at A003.");
    EXPECT_EQ(progress_texts(events).back(), "Reading bank A\u2026 3 / 128");
    EXPECT_TRUE(failures(events).empty());
    EXPECT_EQ(jack.m50.wait_exit(kSetupWait), 0);

    // Its ports are gone; ours still send into nothing.
    const std::string no_reply = "No reply to the request for A000" + kNoReplyEnd;
    events = run(*worker, job::Request{sysex::request_stored(0, 0, 0, 0), 0, "A000"});
    EXPECT_EQ(failures(events), std::vector<std::string>{no_reply});

    worker->post(job::Connect{});
    events = worker->until([](const Event&) { return true; });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<event::NotFound>(events[0]));
    events = run(*worker, job::Request{sysex::request_stored(0, 0, 0, 0), 0, "A000"});
    EXPECT_EQ(failures(events), (std::vector<std::string>{"The M50 is not connected.", no_reply}));
}

TEST_F(WorkerOverJack, FindsTheAnswersAmongNoiseBrokenAndOversizeMessages) {
    // Before each answer: notes, controllers, real-time bytes, a stray F7, another maker's
    // SysEx, an M50 message cut off, and one message longer than the receiver keeps;
    // the answer itself comes in pieces with real-time bytes between them.
    start({"--noise", "--junk", "--oversize"});
    auto events = run(*worker, job::Request{sysex::request_stored(0, 0, 2, 7), 0, "C007"});
    EXPECT_TRUE(failures(events).empty());
    auto received = dumps(events);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bank, 2);
    EXPECT_EQ(received[0].number, 7);

    events = run(*worker, job::RequestMany{first_requests(3, 4), 0, "bank D", {}});
    received = dumps(events);
    ASSERT_EQ(received.size(), 4u);
    const auto memory = stop_and_read_memory();
    for (size_t n = 0; n < 4; ++n) EXPECT_EQ(received[n].data, memory.slots.at(sysex::Slot::index_of(3, n))) << n;
}

TEST_F(WorkerOverJack, KeepsUpWithAFloodOfUnsolicitedDumps) {
    constexpr size_t kFlood = 10000;
    start({"--flood", std::to_string(kFlood)});
    worker->post(job::Request{sysex::request_current(0, 0), 0, "the edit buffer"});
    // Until the flood ends. JACK itself drops an event now and then when a cycle's
    // buffer is full, so a few may be missing; the worker must take the rest.
    size_t received = 0;
    auto events = worker->until(
        [&](const Event& e) {
            return std::holds_alternative<event::DumpReceived>(e) && ++received == kFlood + 1;
        },
        20s);
    EXPECT_GT(received, kFlood * 9 / 10);
    EXPECT_TRUE(failures(events).empty());

    events = run(*worker, job::Request{sysex::request_stored(0, 0, 4, 127), 0, "E127"});
    auto answer = dumps(events);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].bank, 4);
    EXPECT_EQ(answer[0].number, 127);
}

TEST_F(WorkerOverJack, ReconnectsOnceTheMidiSystemIsBack) {
    start({}, WorkerTimings{3, 1});
    jack.m50.stop(kSetupWait);
    jack.jackd.stop(kSetupWait);

    // Whatever the dead connection does, the job ends with a text for the user.
    auto events = run(*worker, job::Request{sysex::request_current(0, 0), 0, "the edit buffer"});
    auto texts = failures(events);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "No reply to the request for the edit buffer" + kNoReplyEnd);

    worker->post(job::Connect{});
    events = worker->until([](const Event&) { return true; });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(std::holds_alternative<event::Connected>(events[0]));

    ASSERT_FALSE(jack.start());
    ASSERT_FALSE(jack.start_m50());
    worker->post(job::Connect{});
    events = worker->until([](const Event&) { return true; });
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<event::Connected>(events[0]));
    events = run(*worker, job::Request{sysex::request_current(0, 0), 0, "the edit buffer"});
    EXPECT_TRUE(failures(events).empty());
    EXPECT_EQ(dumps(events).size(), 1u);
}

}  // namespace
