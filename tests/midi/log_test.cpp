// The MIDI log: the worker records what it sends and receives; the ring keeps the last 500.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "midi/log.hpp"
#include "midi/worker.hpp"
#include "sysex/device.hpp"

namespace {

using namespace std::chrono_literals;
using namespace midi;

// Answers every Program request with a dump of slot A005 and every write with "accepted".
class AnsweringDevice : public InProcessDevice {
public:
    explicit AnsweringDevice(Sender<Bytes> replies) : replies_(std::move(replies)) {}
    bool receive(std::span<const uint8_t> message) override {
        if (message.size() > 6 && message[6] == sysex::kStoredRequest)
            replies_.push(sysex::program_dump(0, {0, 5}, sysex::Bytes(sysex::kProgramSize, 0), 0));
        if (message.size() > 6 && message[6] == sysex::kWriteRequest)
            replies_.push(sysex::message(0, sysex::kReply, {0}));
        return true;
    }

private:
    Sender<Bytes> replies_;
};

std::vector<std::string> described(const std::vector<LogEntry>& entries) {
    std::vector<std::string> texts;
    for (const LogEntry& entry : entries)
        texts.push_back(std::string(entry.direction == Direction::In ? "in " : "out ") + std::to_string(entry.length) +
                        " " + entry.description());
    return texts;
}

TEST(MidiLog, WorkerRecordsEveryMessageInAndOut) {
    auto log = std::make_shared<MidiLog>();
    WorkerParts parts;
    parts.log = log;
    parts.in_process.push_back({"Answering", [](Sender<Bytes> replies) {
                                    return std::make_unique<AnsweringDevice>(std::move(replies));
                                }});
    auto [jobs, events] = spawn_worker({}, WorkerTimings{1, 1}, std::move(parts));
    jobs.push(job::Connect{"Answering", "Answering"});
    jobs.push(job::Request{sysex::request_stored(0, sysex::kProgramKind, 0, 5), sysex::kProgramKind, "A005"});
    jobs.push(job::Send{0, {sysex::write_request(0, sysex::kProgramKind, 0, 5)}});

    // The write's reply is the last message of the conversation.
    Event event;
    bool replied = false;
    while (!replied && events.take_for(event, 30s) == Take::Item) replied = std::holds_alternative<event::Reply>(event);
    ASSERT_TRUE(replied);
    EXPECT_EQ(described(log->entries()), (std::vector<std::string>{
                                             "out 12 Program request A005",
                                             "in 2057 Program dump A005, 2057 bytes",
                                             "out 12 Write request A005",
                                             "in 9 Reply: The M50 accepted it.",
                                         }));
    jobs = Sender<Job>();
    while (events.take_for(event, 30s) == Take::Item) {
    }
}

TEST(MidiLog, KeepsTheLast500OldestFirst) {
    MidiLog log;
    for (uint8_t i = 0; i < 120; ++i)
        for (int repeat = 0; repeat < 5; ++repeat) log.record(Direction::Out, std::vector<uint8_t>{0xC0, i});
    const std::vector<LogEntry> entries = log.entries();
    ASSERT_EQ(entries.size(), MidiLog::kCapacity);
    EXPECT_EQ(log.recorded(), 600u);
    // The first 100 of 600 are gone: the oldest kept is the 101st, program 20.
    EXPECT_EQ(entries.front().head[1], 20);
    EXPECT_EQ(entries.back().head[1], 119);
    for (size_t i = 1; i < entries.size(); ++i) EXPECT_LE(entries[i - 1].time_ns, entries[i].time_ns);
}

TEST(MidiLog, ReaderNeverSeesAHalfWrittenEntry) {
    MidiLog log;
    std::atomic<bool> done{false};
    // Each message's bytes all equal its length's low byte, so a torn copy shows.
    std::thread writer([&] {
        for (int i = 0; i < 200000; ++i) {
            const size_t length = 1 + i % 15;
            log.record(Direction::In, std::vector<uint8_t>(length, static_cast<uint8_t>(length)));
        }
        done = true;
    });
    size_t reads = 0;
    while (!done || reads == 0) {
        for (const LogEntry& entry : log.entries()) {
            ASSERT_EQ(entry.head_size, entry.length);
            for (size_t b = 0; b < entry.head_size; ++b) ASSERT_EQ(entry.head[b], entry.length);
        }
        ++reads;
    }
    writer.join();
}

TEST(MidiLog, TextHasTimeDirectionLengthAndDescription) {
    LogEntry entry;
    entry.direction = Direction::Out;
    entry.length = 12;
    const sysex::Bytes request = sysex::write_request(0, sysex::kProgramKind, 1, 10);
    std::copy(request.begin(), request.end(), entry.head.begin());
    entry.head_size = static_cast<uint8_t>(request.size());
    const std::string line = log_line(entry);
    // The time of day comes first, in the local zone: "hh:mm:ss.mmm".
    ASSERT_GE(line.size(), 12u);
    EXPECT_EQ(line[2], ':');
    EXPECT_EQ(line[8], '.');
    EXPECT_EQ(line.substr(12), "  out      12  Write request B010");
    EXPECT_EQ(log_text({entry, entry}), line + "\n" + line + "\n");
}

}  // namespace
