// A stand-in for a Korg M50 on the computer's own MIDI system, for tests and
// benchmarks: it answers dump requests, takes dumps and writes like the
// instrument, and can be made slow, silent, forgetful or noisy.
#include <csignal>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "instrument/instrument.hpp"
#include "instrument/serve.hpp"
#include "midi/port.hpp"

namespace {

using virtual_m50::Clock;
using namespace std::chrono_literals;

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int) { stop_requested = 1; }

// One pair of ports on one MIDI system, with the two cables' timing.
struct Endpoint {
    std::unique_ptr<midi::InputPort> input;
    std::unique_ptr<midi::OutputPort> output;
    midi::Receiver<midi::Bytes> incoming;
    virtual_m50::Cable cable;
};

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
        endpoints.push_back({std::move(*input), std::move(*output), std::move(incoming), {}});
    }
    return endpoints;
}

struct Stats {
    Clock::duration busy{};
};

// The JACK output holds 64 kB until the next cycles and refuses what does not
// fit; a flood waits for room instead of losing messages.
void send(Endpoint& endpoint, std::span<const uint8_t> bytes) {
    const auto give_up = Clock::now() + 10s;
    while (!endpoint.output->send(bytes) && Clock::now() < give_up) std::this_thread::sleep_for(1ms);
}

}  // namespace

int main(int argc, char** argv) {
    auto options = virtual_m50::parse_options(std::vector<std::string>(argv, argv + argc));
    if (!options) {
        std::cerr << options.error() << "\n" << virtual_m50::kUsage;
        return 2;
    }
    virtual_m50::Instrument instrument{*options,
                                       options->blank ? virtual_m50::blank_memory() : virtual_m50::generate_memory()};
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
    while (!stop_requested &&
           (options->quit_after == 0 || instrument.answered < static_cast<size_t>(options->quit_after))) {
        for (auto& endpoint : endpoints) {
            midi::Bytes message;
            if (endpoint.incoming.take_for(message, wait) != midi::Take::Item) continue;
            const auto begin = Clock::now();
            if (virtual_m50::serve(instrument, endpoint.cable, message,
                                   [&](std::span<const uint8_t> bytes) { send(endpoint, bytes); }))
                stats.busy += Clock::now() - begin;
        }
    }
    endpoints.clear();

    if (instrument.answered > 0) {
        auto mean = std::chrono::duration_cast<std::chrono::microseconds>(stats.busy).count() /
                    static_cast<long long>(instrument.answered);
        std::cerr << "virtual M50: answered " << instrument.answered << " requests, " << mean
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
