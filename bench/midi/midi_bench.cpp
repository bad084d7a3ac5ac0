// Reading Programs from the virtual M50 over JACK: what the worker adds to the
// instrument's own round trip, and how close a paced (31,250 baud) read comes
// to the time the bytes need on a MIDI cable. Writing a bank: what Patchwell adds
// per Program beyond the pauses the M50 needs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "midi/ports.hpp"
#include "midi/write_range.hpp"
#include "support/jack_server.hpp"
#include "support/worker_session.hpp"
#include "sysex/device.hpp"
#include "sysex/kinds.hpp"
#include "sysex/sysex.hpp"

namespace {

using namespace std::chrono_literals;

constexpr int kPeriod = 64;  // frames per JACK cycle at 48 kHz: 1.3 ms

// One JACK server for the whole run: the JACK library does not take well to a
// process that talks to one server after another.
e2e::JackM50& shared_jack(benchmark::State& state) {
    static e2e::JackM50 jack;
    static std::optional<std::string> error = jack.start(kPeriod);
    if (error) state.SkipWithError(error->c_str());
    return jack;
}

// A fresh virtual M50 with the given options; the previous one is stopped.
bool start(benchmark::State& state, e2e::JackM50& jack, const std::vector<std::string>& options) {
    jack.stop_m50();
    if (auto error = jack.start_m50(options)) {
        state.SkipWithError(error->c_str());
        return false;
    }
    return true;
}

// Seconds per Program over the whole timed loop (shown as e.g. "2.1m").
benchmark::Counter per_program(size_t programs) {
    return benchmark::Counter(static_cast<double>(programs),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every kind of object a whole-instrument backup reads. The instrument's own answer time
// as a program without the worker sees it (send a request, take the dump off the incoming
// queue), and a read of the kind's objects through the worker, as the application does
// it; the difference per object is what Patchwell adds beyond the transfer.
std::vector<sysex::Bytes> requests_of(const sysex::ObjectKind& kind, size_t count) {
    const std::vector<sysex::ObjectAddress> addresses = sysex::addresses_of(kind);
    std::vector<sysex::Bytes> all;
    for (size_t n = 0; n < count; ++n) {
        const sysex::ObjectAddress& at = addresses[n % addresses.size()];
        all.push_back(sysex::request_stored(0, kind.kind, at.bank, at.index));
    }
    return all;
}

void BM_RoundTripWithoutWorker(benchmark::State& state, const sysex::ObjectKind* kind) {
    auto& jack = shared_jack(state);
    if (!start(state, jack, {})) return;
    midi::Link link;
    if (!std::holds_alternative<midi::event::Connected>(midi::connect_ports(link, {}, {}))) {
        state.SkipWithError("not connected");
        return;
    }
    const auto all = requests_of(*kind, 128);
    size_t n = 0;
    for (auto _ : state) {
        midi::send_message(link, all[n++ % all.size()]);
        midi::Bytes reply;
        while (link.incoming->take_for(reply, 10s) == midi::Take::Item && !sysex::parse(reply)) {
        }
    }
    state.counters["s_per_object"] = per_program(state.iterations());
    midi::close_ports(link);
}

void BM_ReadThroughWorker(benchmark::State& state, const sysex::ObjectKind* kind) {
    auto& jack = shared_jack(state);
    if (!start(state, jack, {})) return;
    e2e::WorkerSession worker;
    worker.post(midi::job::Connect{});
    worker.until([](const midi::Event&) { return true; });
    const auto all = requests_of(*kind, 128);
    size_t read = 0;
    for (auto _ : state) {
        worker.post(midi::job::RequestMany{all, kind->kind, std::string(kind->plural), {}});
        auto events = worker.until_a<midi::event::BankRead>();
        read += std::get<midi::event::BankRead>(events.back()).read;
    }
    if (read != all.size() * static_cast<size_t>(state.iterations())) state.SkipWithError("objects went missing");
    state.counters["s_per_object"] = per_program(read);
}

#define PATCHWELL_KIND_BENCHMARKS(name, kind)                                                                   \
    BENCHMARK_CAPTURE(BM_RoundTripWithoutWorker, name, &kind)                                                \
        ->Unit(benchmark::kMillisecond)                                                                          \
        ->UseRealTime()                                                                                          \
        ->Iterations(512);                                                                                       \
    BENCHMARK_CAPTURE(BM_ReadThroughWorker, name, &kind)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4)

PATCHWELL_KIND_BENCHMARKS(program, sysex::kProgramObject);
PATCHWELL_KIND_BENCHMARKS(combination, sysex::kCombinationObject);
PATCHWELL_KIND_BENCHMARKS(global, sysex::kGlobalObject);
PATCHWELL_KIND_BENCHMARKS(drum_kit, sysex::kDrumKitObject);
PATCHWELL_KIND_BENCHMARKS(arpeggio_pattern, sysex::kArpeggioPatternObject);
PATCHWELL_KIND_BENCHMARKS(drum_track_pattern, sysex::kDrumTrackPatternObject);

// Eight Programs from an instrument that sends and hears at MIDI's 31,250 baud.
void BM_PacedEightPrograms(benchmark::State& state) {
    auto& jack = shared_jack(state);
    if (!start(state, jack, {"--pace"})) return;
    e2e::WorkerSession worker;
    worker.post(midi::job::Connect{});
    worker.until([](const midi::Event&) { return true; });
    const auto eight = requests_of(sysex::kProgramObject, 8);
    // Each Program: a 12-byte request in, a 2057-byte dump out, 320 us a byte.
    const double transport_s = 8 * (12 + 2057) * 320e-6;
    double elapsed_s = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        worker.post(midi::job::RequestMany{eight, 0, "bank A", {}});
        auto events = worker.until_a<midi::event::BankRead>();
        elapsed_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (std::get<midi::event::BankRead>(events.back()).read != 8) state.SkipWithError("Programs went missing");
    }
    state.counters["transport_s"] = transport_s;
    state.counters["over_transport_percent"] =
        (elapsed_s / static_cast<double>(state.iterations()) / transport_s - 1) * 100;
}
BENCHMARK(BM_PacedEightPrograms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One bare write, without the worker: the messages, the pauses and the wait for the
// reply, straight over the port layer.
void bare_write(midi::Link& link, const sysex::Bytes& data, uint8_t number) {
    const auto pause = std::chrono::milliseconds(sysex::kWritePauseMs);
    midi::Bytes waiting;
    while (link.incoming->try_take(waiting) == midi::Take::Item) {
    }
    midi::send_message(link, sysex::mode_change(0, sysex::kProgramMode));
    std::this_thread::sleep_for(pause);
    midi::send_message(link, sysex::edit_buffer_dump(0, data, 0x20));
    std::this_thread::sleep_for(pause);
    midi::send_message(link, sysex::write_request(0, sysex::kProgramKind, 2, number));
    midi::Bytes reply;
    while (link.incoming->take_for(reply, 10s) == midi::Take::Item && !sysex::reply_code(reply)) {
    }
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Writes through the worker and bare writes in turns, 16 Programs each, so that both
// meet the same load on the machine. Each Program's time is taken (for the worker, from
// one "Writing" event to the next) and the medians compared: on a busy machine a JACK
// cycle now and then comes hundreds of milliseconds late, which would swamp a mean.
// What the worker's write costs more than a bare one is Patchwell's own.
void BM_WorkerWriteAgainstBareWrite(benchmark::State& state) {
    auto& jack = shared_jack(state);
    if (!start(state, jack, {})) return;
    // With the MIDI log the window keeps, which records every message of the run.
    e2e::WorkerSession worker({}, midi::WorkerParts{std::make_shared<midi::MidiLog>(), {}, nullptr});
    worker.post(midi::job::Connect{});
    worker.until([](const midi::Event&) { return true; });
    midi::Link link;
    if (!std::holds_alternative<midi::event::Connected>(midi::connect_ports(link, {}, {}))) {
        state.SkipWithError("not connected");
        return;
    }
    using Clock = std::chrono::steady_clock;
    constexpr uint8_t kTurn = 16;
    std::vector<midi::job::Placement> turn;
    for (uint8_t n = 0; n < kTurn; ++n) turn.push_back({2, n, sysex::Bytes(sysex::kProgramSize, n), 0x20});
    std::vector<double> worker_ms, bare_ms;
    size_t written = 0;
    for (auto _ : state) {
        worker.post(midi::job::WriteRange{turn, 0, {}, {}});
        std::optional<Clock::time_point> last;
        worker.until([&](const midi::Event& event) {
            const bool writing = std::holds_alternative<midi::event::Writing>(event);
            const auto* done = std::get_if<midi::event::RangeWritten>(&event);
            if (writing || done) {
                const auto now = Clock::now();
                if (last) worker_ms.push_back(std::chrono::duration<double, std::milli>(now - *last).count());
                last = now;
            }
            if (done) written += done->written;
            return done != nullptr;
        });
        for (uint8_t n = 0; n < kTurn; ++n) {
            const auto begin = Clock::now();
            bare_write(link, turn[n].data, static_cast<uint8_t>(kTurn + n));
            bare_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
    }
    if (written != kTurn * static_cast<size_t>(state.iterations())) state.SkipWithError("Programs were not written");
    const double pauses_ms = 2.0 * sysex::kWritePauseMs;
    const double worker_median = median(worker_ms), bare_median = median(bare_ms);
    state.counters["worker_median_beyond_pauses_ms"] = worker_median - pauses_ms;
    state.counters["bare_median_beyond_pauses_ms"] = bare_median - pauses_ms;
    state.counters["patchwell_added_ms"] = worker_median - bare_median;
    midi::close_ports(link);
}
BENCHMARK(BM_WorkerWriteAgainstBareWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// A whole bank written through the worker, as --restore does it without a backup,
// against an instrument that answers at once. The pauses after each Program's mode
// change and dump are the protocol's; everything beyond them is Patchwell's and JACK's.
void BM_WorkerBankWrite(benchmark::State& state) {
    auto& jack = shared_jack(state);
    if (!start(state, jack, {})) return;
    e2e::WorkerSession worker;
    worker.post(midi::job::Connect{});
    worker.until([](const midi::Event&) { return true; });
    std::vector<midi::job::Placement> bank;
    for (uint8_t n = 0; n < 128; ++n)
        bank.push_back({2, n, sysex::Bytes(sysex::kProgramSize, static_cast<uint8_t>(n & 0x7F)), 0x20});
    size_t written = 0;
    double elapsed_s = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        worker.post(midi::job::WriteRange{bank, 0, {}, {}});
        auto events = worker.until_a<midi::event::RangeWritten>();
        elapsed_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        written += std::get<midi::event::RangeWritten>(events.back()).written;
    }
    if (written != 128 * static_cast<size_t>(state.iterations())) state.SkipWithError("Programs were not written");
    const double pauses_s = 2 * sysex::kWritePauseMs / 1000.0;
    const double per_program_s = elapsed_s / static_cast<double>(written);
    state.counters["s_per_program"] = per_program_s;
    state.counters["pauses_s_per_program"] = pauses_s;
    state.counters["beyond_pauses_ms"] = (per_program_s - pauses_s) * 1000;
}
BENCHMARK(BM_WorkerBankWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
