// A stand-in for a Korg M50 on the computer's own MIDI system, for tests and
// benchmarks: it answers dump requests, takes dumps and writes like the
// instrument, and can be made slow, silent, forgetful or noisy.
#include <csignal>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "instrument.hpp"
#include "midi/rtmidi_port.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int) { stop_requested = 1; }

// One pair of ports on one MIDI system, with the two cables' timing.
struct Endpoint {
    std::unique_ptr<midi::InputPort> input;
    std::unique_ptr<midi::OutputPort> output;
    midi::Receiver<midi::Bytes> incoming;
    Clock::time_point in_free{};
    Clock::time_point out_free{};
};

constexpr auto kByteTime = std::chrono::microseconds(320);  // 10 bits at 31,250 baud

const std::vector<midi::Bytes> kNoise = {
    {0x90, 0x3C, 0x64}, {0xF8}, {0xB0, 0x07, 0x64}, {0xFE}, {0x80, 0x3C, 0x00}, {0xC0, 0x05}};

std::vector<Endpoint> open_endpoints(const std::string& name) {
    std::vector<Endpoint> endpoints;
    auto systems = midi::candidate_systems();
    if (!systems) {
        std::cerr << systems.error() << "\n";
        return endpoints;
    }
    const std::string client = "virtual " + name;
    for (auto api : *systems) {
        auto [sink, incoming] = midi::make_queue<midi::Bytes>();
        auto input = midi::InputPort::open_client_on(api, client, std::move(sink));
        if (!input) {
            std::cerr << midi::system_name(api) << ": " << input.error() << "\n";
            continue;
        }
        auto output = midi::OutputPort::open_client_on(api, client);
        if (!output) {
            std::cerr << midi::system_name(api) << ": " << output.error() << "\n";
            continue;
        }
        if (auto error = (*input)->open_virtual(name + " in")) {
            std::cerr << midi::system_name(api) << ": " << *error << "\n";
            continue;
        }
        if (auto error = (*output)->open_virtual(name + " out")) {
            std::cerr << midi::system_name(api) << ": " << *error << "\n";
            continue;
        }
        endpoints.push_back({std::move(*input), std::move(*output), std::move(incoming)});
    }
    return endpoints;
}

// Before an answer: a stray end byte, a note, another maker's SysEx, a clock
// byte, and an M50 message that never ends (the answer's F0 cuts it off).
const std::vector<midi::Bytes> kJunk = {
    {0xF7}, {0x90, 0x40, 0x7F}, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0xF7}, {0xF8},
    {0xF0, 0x42, 0x30, 0x00, 0x01, 0x05, 0x73, 0x00, 0x01}};

// One more than the receiver keeps: its F7 falls at index 262,145.
constexpr size_t kOversize = 0x40000 + 2;
constexpr size_t kChunk = 4096;

struct Stats {
    size_t answered = 0;
    Clock::duration busy{};
};

// The JACK output holds 64 kB until the next cycles and refuses what does not
// fit; a flood waits for room instead of losing messages.
void send(Endpoint& endpoint, std::span<const uint8_t> bytes) {
    const auto give_up = Clock::now() + 10s;
    while (!endpoint.output->send(bytes) && Clock::now() < give_up) std::this_thread::sleep_for(1ms);
}

void send_paced(Endpoint& endpoint, const midi::Bytes& message, bool pace) {
    if (pace) {
        auto start = std::max(Clock::now(), endpoint.out_free);
        endpoint.out_free = start + kByteTime * message.size();
        std::this_thread::sleep_until(endpoint.out_free);
    }
    send(endpoint, message);
}

// Sends a message in pieces with real-time bytes between them, as a busy cable delivers it.
void send_cut_up(Endpoint& endpoint, const midi::Bytes& message) {
    const size_t third = message.size() / 3;
    const uint8_t clock[] = {0xF8}, sensing[] = {0xFE};
    send(endpoint, std::span(message).first(third));
    send(endpoint, clock);
    send(endpoint, std::span(message).subspan(third, third));
    send(endpoint, sensing);
    send(endpoint, std::span(message).subspan(2 * third));
}

void send_oversize(Endpoint& endpoint) {
    midi::Bytes message(kOversize, 0x11);
    message.front() = 0xF0;
    message.back() = 0xF7;
    for (size_t at = 0; at < message.size(); at += kChunk)
        send(endpoint, std::span(message).subspan(at, std::min(kChunk, message.size() - at)));
}

void serve(virtual_m50::Instrument& instrument, Endpoint& endpoint, const midi::Bytes& message,
           Stats& stats) {
    const auto& options = instrument.options;
    // Switched off after its last write: it takes in nothing more and answers nothing.
    if (options.stop_after_writes > 0 && instrument.writes >= static_cast<size_t>(options.stop_after_writes)) return;
    if (options.pace) {
        // The request is whole only once its last byte is off the cable.
        auto start = std::max(Clock::now(), endpoint.in_free);
        endpoint.in_free = start + kByteTime * message.size();
        std::this_thread::sleep_until(endpoint.in_free);
    }
    const auto begin = Clock::now();
    auto answers = instrument.answer(message);
    if (options.silent || answers.empty()) return;
    if (options.latency_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.latency_ms));
    for (const auto& answer : answers) {
        if (options.noise)
            for (const auto& noise : kNoise) send_paced(endpoint, noise, options.pace);
        if (options.oversize) send_oversize(endpoint);
        if (options.junk) {
            for (const auto& junk : kJunk) send_paced(endpoint, junk, options.pace);
            send_cut_up(endpoint, answer);
        } else {
            send_paced(endpoint, answer, options.pace);
        }
    }
    if (stats.answered == 0 && options.flood > 0)
        for (const auto& dump : instrument.unsolicited(static_cast<size_t>(options.flood)))
            send_paced(endpoint, dump, options.pace);
    ++stats.answered;
    stats.busy += Clock::now() - begin;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = virtual_m50::parse_options(std::vector<std::string>(argv, argv + argc));
    if (!options) {
        std::cerr << options.error() << "\n" << virtual_m50::kUsage;
        return 2;
    }
    virtual_m50::Instrument instrument{*options, virtual_m50::generate_memory()};
    if (!options->load.empty()) {
        auto taken = virtual_m50::load_memory(instrument.memory, options->load);
        if (!taken) {
            std::cerr << taken.error() << "\n";
            return 1;
        }
    }

    struct sigaction action {};
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    auto endpoints = open_endpoints(options->name);
    if (endpoints.empty()) {
        std::cerr << "virtual M50: no MIDI system could be opened\n";
        return 1;
    }
    std::cout << "ready" << std::endl;

    Stats stats;
    // With one endpoint the wait ends the moment a message arrives; with
    // several each gets a short turn.
    const auto wait = endpoints.size() == 1 ? 50ms : 2ms;
    while (!stop_requested && (options->quit_after == 0 || stats.answered < static_cast<size_t>(options->quit_after))) {
        for (auto& endpoint : endpoints) {
            midi::Bytes message;
            if (endpoint.incoming.take_for(message, wait) == midi::Take::Item)
                serve(instrument, endpoint, message, stats);
        }
    }
    endpoints.clear();

    if (stats.answered > 0) {
        auto mean = std::chrono::duration_cast<std::chrono::microseconds>(stats.busy).count() /
                    static_cast<long long>(stats.answered);
        std::cerr << "virtual M50: answered " << stats.answered << " requests, " << mean
                  << " us from request to last answer byte sent\n";
    }
    if (!options->save.empty()) {
        if (auto error = virtual_m50::save_memory(instrument.memory, options->save, options->channel)) {
            std::cerr << *error << "\n";
            return 1;
        }
    }
    return 0;
}
