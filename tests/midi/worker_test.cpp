// The worker without an instrument: texts and event order when nothing is connected.
// Conversations with an M50 are covered by the end-to-end tests over JACK.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "midi/worker.hpp"
#include "support/scoped_env.hpp"

namespace {

using namespace std::chrono_literals;
using namespace midi;

const std::string kNotConnected = "The M50 is not connected.";

std::string describe(const Event& event) {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, event::Connected>) return "Connected " + e.input + " / " + e.output;
            else if constexpr (std::is_same_v<E, event::NotFound>) return "NotFound";
            else if constexpr (std::is_same_v<E, event::Progress>) return "Progress " + e.text;
            else if constexpr (std::is_same_v<E, event::BankProgress>) return "Progress " + event::progress_text(e);
            else if constexpr (std::is_same_v<E, event::DumpReceived>) return "DumpReceived";
            else if constexpr (std::is_same_v<E, event::Reply>) return "Reply " + e.text;
            else if constexpr (std::is_same_v<E, event::Failed>) return "Failed " + e.text;
            else if constexpr (std::is_same_v<E, event::Sent>) return "Sent " + std::to_string(e.count);
            else if constexpr (std::is_same_v<E, event::BankRead>)
                return "BankRead " + std::to_string(e.read) + " of " + std::to_string(e.total) +
                       (e.stopped.empty() ? "" : ": " + e.stopped);
            else if constexpr (std::is_same_v<E, event::Writing>) return "Writing " + std::to_string(e.j);
            else if constexpr (std::is_same_v<E, event::BackupKept>) return "BackupKept " + e.path;
            else return "RangeWritten " + std::to_string(e.written) + " of " + std::to_string(e.total) +
                        (e.stopped.empty() ? "" : ": " + e.stopped);
        },
        event);
}

struct WorkerRun {
    std::atomic<int> wakes{0};
    Sender<Job> jobs;
    Receiver<Event> events;

    WorkerRun() {
        auto [j, e] = spawn_worker([this] { ++wakes; }, WorkerTimings{1, 1});
        jobs = std::move(j);
        events = std::move(e);
    }
    ~WorkerRun() { finish(); }
    // Ends the worker and waits until it is gone.
    void finish() {
        jobs = Sender<Job>();
        Event ignored;
        while (events.take_for(ignored, 60s) == Take::Item) {
        }
    }
    // The next `count` events as text.
    std::vector<std::string> next(size_t count) {
        std::vector<std::string> texts;
        Event event;
        while (texts.size() < count && events.take_for(event, 60s) == Take::Item)
            texts.push_back(describe(event));
        return texts;
    }
};

TEST(Worker, RequestWithoutConnectionFailsTwice) {
    WorkerRun run;
    run.jobs.push(job::Request{{0xF0, 0x42, 0x30, 0x00, 0x01, 0x05, 0x74, 0x00, 0xF7}, 0, "the edit buffer"});
    EXPECT_EQ(run.next(2),
              (std::vector<std::string>{
                  "Failed " + kNotConnected,
                  "Failed No reply to the request for the edit buffer. Check that the M50's global MIDI "
                  "channel matches, and that SysEx is enabled in Global > MIDI (and that Memory Protect "
                  "is off for writes)."}));
    run.finish();
    EXPECT_EQ(run.wakes.load(), 2);  // one per event
}

TEST(Worker, BankReadWithoutConnectionStopsAfterTheFirstRequest) {
    WorkerRun run;
    run.jobs.push(job::RequestMany{{{0xF0, 0xF7}, {0xF0, 0xF7}, {0xF0, 0xF7}}, 0, "bank C", {}});
    EXPECT_EQ(run.next(2), (std::vector<std::string>{"Progress Reading bank C\u2026 0 / 3",
                                                     "BankRead 0 of 3: " + kNotConnected}));
}

// An instrument that takes every message and answers none.
// Connected and never answering: it keeps its way back open, so waits run their course.
struct Silent : InProcessDevice {
    explicit Silent(Sender<Bytes> replies) : replies(std::move(replies)) {}
    bool receive(std::span<const uint8_t>) override { return true; }
    Sender<Bytes> replies;
};

// A cancel ends a series in the long wait for its first answer, and is said as such,
// not as a silent M50.
TEST(Worker, ACancelledSeriesEndsInItsWaitAndSaysSo) {
    InProcessPorts silent{"Silent", [](Sender<Bytes> replies) { return std::make_unique<Silent>(std::move(replies)); }};
    auto [jobs, events] = spawn_worker({}, WorkerTimings{600, 600}, WorkerParts{{}, {silent}, {}});
    auto take = [&events] {
        Event event;
        return events.take_for(event, 60s) == Take::Item ? describe(event) : std::string("nothing");
    };
    jobs.push(job::Connect{"Silent", "Silent"});
    ASSERT_EQ(take(), "Connected Silent / Silent");
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    jobs.push(job::RequestMany{{{0xF0, 0xF7}, {0xF0, 0xF7}}, 0, "Drum Kits", cancel});
    EXPECT_EQ(take(), "Progress Reading Drum Kits\u2026 0 / 2");
    EXPECT_EQ(take(), "Progress Waiting for Drum Kits\u2026");
    cancel->store(true);
    EXPECT_EQ(take(), "BankRead 0 of 2: Cancelled.");
    jobs = Sender<Job>();  // the worker ends
    Event ignored;
    while (events.take_for(ignored, 60s) == Take::Item) {
    }
}

// Nothing is read or written without a connection: the run ends at its first message,
// the mode change before the edit buffer is read.
TEST(Worker, RangeWriteWithoutConnectionWritesNothing) {
    WorkerRun run;
    const job::Placement program{1, 7, Bytes(1788, 0), 0};
    bool saved = false;
    job::WriteRange with_backup{{program, program}, 0, [&](const Bytes&) -> common::Expected<std::string> {
                                    saved = true;
                                    return std::string("kept");
                                }, {}};
    run.jobs.push(with_backup);
    run.jobs.push(job::WriteRange{{program}, 0, {}, {}});
    run.jobs.push(job::WriteRange{});
    EXPECT_EQ(run.next(3), (std::vector<std::string>{"RangeWritten 0 of 2: " + kNotConnected + " Nothing was written.",
                                                     "RangeWritten 0 of 1: " + kNotConnected + " Nothing was written.",
                                                     "RangeWritten 0 of 0"}));
    run.finish();
    EXPECT_FALSE(saved);
}

TEST(Worker, SendWithoutConnectionFailsAndJobsRunInOrder) {
    WorkerRun run;
    run.jobs.push(job::Send{0, {{0xF0, 0xF7}}});
    run.jobs.push(job::Send{5, {}});
    run.jobs.push(job::Send{0, {{0xF0, 0xF7}, {0xF0, 0xF7}}});
    EXPECT_EQ(run.next(3), (std::vector<std::string>{"Failed " + kNotConnected, "Sent 0",
                                                     "Failed " + kNotConnected}));
}

TEST(Worker, EndsWithoutWakingOnceTheWindowHasDroppedItsEnd) {
    WorkerRun run;
    run.events = Receiver<Event>();
    // The worker ends (queued Sends tried first), and its job queue refuses more.
    bool refused = false;
    for (int i = 0; i < 6000 && !refused; ++i) {
        refused = !run.jobs.push(job::Send{0, {{0xF0, 0xF7}}});
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(run.wakes.load(), 0);
}

// A Write clicked just before the window closed is carried out, or reported, before the
// worker tells the closing process it has ended.
TEST(Worker, SendsQueuedWhenTheWindowClosesAreTriedAndTheEndIsTold) {
    auto end = std::make_shared<WorkerEnd>();
    auto [jobs, events] = spawn_worker({}, WorkerTimings{1, 1}, WorkerParts{{}, {}, end});
    events = Receiver<Event>();
    const bool queued = jobs.push(job::Send{0, {{0xF0, 0xF7}, {0xF0, 0xF7}, {0xF0, 0xF7}}});
    jobs = Sender<Job>();
    ASSERT_TRUE(end->wait_for(std::chrono::milliseconds(3000)));
    // Nothing is connected, so the Send fails; nobody is left to see an event, so it is kept.
    if (queued) {
        EXPECT_EQ(end->failures(), std::vector<std::string>{"3 messages for the M50 were not sent: " + kNotConnected});
    }
}

using fixtures::ScopedEnv;

TEST(Worker, ConnectReportsAMidiSystemThatCannotBeOpened) {
    {
        ScopedEnv api("PATCHWELL_MIDI_API", "midi-over-carrier-pigeon");
        WorkerRun run;
        run.jobs.push(job::Connect{});
        EXPECT_EQ(run.next(1), (std::vector<std::string>{
                                   "Failed PATCHWELL_MIDI_API must be alsa, jack, coremidi or winmm, not "
                                   "\"midi-over-carrier-pigeon\"."}));
    }
    {
        ScopedEnv api("PATCHWELL_MIDI_API", "jack");
        ScopedEnv server("JACK_DEFAULT_SERVER", "patchwell-no-such-server");
        WorkerRun run;
        run.jobs.push(job::Connect{});
        run.jobs.push(job::Send{0, {{0xF0, 0xF7}}});
#if defined(_WIN32)
        const std::string no_jack =
            "Failed This build has no JACK support; unset PATCHWELL_MIDI_API or choose another system.";
#else
        const std::string no_jack = "Failed No MIDI system: no JACK server is running.";
#endif
        EXPECT_EQ(run.next(2), (std::vector<std::string>{no_jack, "Failed " + kNotConnected}));
    }
}

}  // namespace
