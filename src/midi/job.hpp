#pragma once
// Records passed between the user-interface thread and the MIDI worker.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sysex/sysex.hpp"

namespace midi {

using Bytes = std::vector<uint8_t>;

namespace job {
struct Connect {
    std::optional<std::string> input;
    std::optional<std::string> output;
};
struct Request {
    Bytes message;
    uint8_t kind = 0;
    std::string label;
};
struct RequestMany {
    std::vector<Bytes> messages;
    uint8_t kind = 0;
    std::string label;
};
struct Send {
    uint64_t delay_ms = 0;
    std::vector<Bytes> messages;
};
}  // namespace job

using Job = std::variant<job::Connect, job::Request, job::RequestMany, job::Send>;

namespace event {
struct Connected {
    std::string input;
    std::string output;
};
struct NotFound {};
// A wait that has begun ("Waiting for bank A…").
struct Progress {
    std::string text;
};
// How far a series of requests has got.
struct BankProgress {
    std::string label;  // "bank A"
    size_t read = 0;
    size_t total = 0;
};
// "Reading bank A… 7 / 128".
inline std::string progress_text(const BankProgress& progress) {
    return "Reading " + progress.label + "\u2026 " + std::to_string(progress.read) + " / " +
           std::to_string(progress.total);
}
// A dump from the M50, parsed once, here on the worker.
struct DumpReceived {
    sysex::Dump dump;
};
struct Reply {
    std::string text;
};
struct Failed {
    std::string text;
    // The ports are closed: the M50 is no longer connected.
    bool disconnected = false;
};
struct Sent {
    size_t count = 0;
};
// A series of requests ended. `read` counts the slots whose answer came whole
// (each also posted as DumpReceived); `stopped` says why the series ended before
// its last request, and is empty when it went through; `refused` names the slots
// whose answer was no Program the library files (wrong kind or length).
struct BankRead {
    size_t read = 0;
    size_t total = 0;
    std::string stopped;
    std::vector<std::string> refused;
};
}  // namespace event

using Event = std::variant<event::Connected, event::NotFound, event::Progress, event::BankProgress, event::DumpReceived,
                           event::Reply, event::Failed, event::Sent, event::BankRead>;

}  // namespace midi
