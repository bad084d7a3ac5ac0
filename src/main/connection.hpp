#pragma once
// What the commands that talk to the M50 (--backup, --restore) share: reading the file,
// ports and channel from the command line, and a MIDI worker connected to the M50.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "common/expected.hpp"
#include "main/arguments.hpp"
#include "midi/worker.hpp"

namespace cli {

struct DeviceOptions {
    std::string file;
    std::optional<std::string> input;   // --in; the automatic choice when absent
    std::optional<std::string> output;  // --out
    uint8_t channel = 0;                // --channel 1-16, as 0-15
    bool demo = false;                  // --demo: the demo instrument inside Patchwell, not an M50
};

// Reads one of the command's own options; an error text when its value is wrong.
using OwnOption = std::function<std::optional<std::string>(const Option&)>;

// The command's file, --in, --out, --channel and --demo; the options the grammar names go
// to `own` in the order given, so that the first wrong option is the one reported.
common::Expected<DeviceOptions> parse_device_options(const Args& args, Grammar grammar, const OwnOption& own);

// A running MIDI worker: the jobs it takes and the events it sends.
struct Connection {
    midi::Sender<midi::Job> jobs;
    midi::Receiver<midi::Event> events;

    // The next event; nothing once the worker is gone.
    std::optional<midi::Event> next();
    // Connects to the M50's ports and says which they are; false, with why written to
    // `err`, when no M50 is found or the worker is gone.
    bool connect(const DeviceOptions& options, std::ostream& err);
    // Lets the worker end, taking the events it still sends.
    void finish();
};

// A worker started, the demo instrument among its ports; nothing, with why written to
// `err`, when it cannot start.
std::optional<Connection> start_worker(std::ostream& err, const midi::WorkerTimings& timings = {});

}  // namespace cli
