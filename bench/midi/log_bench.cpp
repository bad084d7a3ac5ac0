// What keeping the MIDI log costs the worker per message (goal: at most 1 us).
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "midi/log.hpp"
#include "sysex/device.hpp"

namespace {

const sysex::Bytes kDump = sysex::program_dump(0, {0, 5}, sysex::Bytes(sysex::kProgramSize, 0x11), 0);
const sysex::Bytes kRequest = sysex::request_stored(0, sysex::kProgramKind, 0, 5);

void BM_LogProgramDump(benchmark::State& state) {
    midi::MidiLog log;
    for (auto _ : state) log.record(midi::Direction::In, kDump);
    benchmark::DoNotOptimize(log.recorded());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogProgramDump);

void BM_LogRequest(benchmark::State& state) {
    midi::MidiLog log;
    for (auto _ : state) log.record(midi::Direction::Out, kRequest);
    benchmark::DoNotOptimize(log.recorded());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogRequest);

// The window reading the whole log over and over while the worker records: the
// worker never waits, but shares the ring's cache lines with the reader.
void BM_LogWhileTheWindowReads(benchmark::State& state) {
    midi::MidiLog log;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load(std::memory_order_relaxed)) benchmark::DoNotOptimize(log.entries().size());
    });
    for (auto _ : state) log.record(midi::Direction::In, kDump);
    stop = true;
    reader.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogWhileTheWindowReads)->UseRealTime();

// Reading and describing all 500 entries, as the panel does each frame it is open.
void BM_LogPanelText(benchmark::State& state) {
    midi::MidiLog log;
    for (size_t i = 0; i < midi::MidiLog::kCapacity; ++i) log.record(midi::Direction::In, i % 2 ? kDump : kRequest);
    for (auto _ : state) benchmark::DoNotOptimize(midi::log_text(log.entries()));
}
BENCHMARK(BM_LogPanelText)->Unit(benchmark::kMicrosecond);

}  // namespace
