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
        if (!input) continue;
        auto output = midi::OutputPort::open_client_on(api, client);
        if (!output) continue;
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

struct Stats {
    size_t answered = 0;
    Clock::duration busy{};
};

void send_paced(Endpoint& endpoint, const midi::Bytes& message, bool pace) {
    if (pace) {
        auto start = std::max(Clock::now(), endpoint.out_free);
        endpoint.out_free = start + kByteTime * message.size();
        std::this_thread::sleep_until(endpoint.out_free);
    }
    endpoint.output->send(message);
}

void serve(virtual_m50::Instrument& instrument, Endpoint& endpoint, const midi::Bytes& message,
           Stats& stats) {
    const auto& options = instrument.options;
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
        send_paced(endpoint, answer, options.pace);
    }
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
    while (!stop_requested) {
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
