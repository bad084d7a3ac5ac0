#pragma once
// Records passed between the user-interface thread and the MIDI worker.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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
struct Progress {
    std::string text;
};
struct DumpReceived {
    Bytes message;
};
struct Reply {
    std::string text;
};
struct Failed {
    std::string text;
};
struct Sent {
    size_t count = 0;
};
// A series of requests ended. `read` counts the slots whose answer came whole
// (each also posted as DumpReceived); `stopped` says why the series ended before
// its last request, and is empty when it went through.
struct BankRead {
    size_t read = 0;
    size_t total = 0;
    std::string stopped;
};
}  // namespace event

using Event = std::variant<event::Connected, event::NotFound, event::Progress, event::DumpReceived,
                           event::Reply, event::Failed, event::Sent, event::BankRead>;

}  // namespace midi
