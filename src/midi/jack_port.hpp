#pragma once
// The port interface on JACK, through libjack itself rather than RtMidi, whose
// teardown gets JACK wrong. One JACK client with one MIDI port; its teardown is
// correct by construction: the client is closed, which stops its process
// callback for good, before anything that callback reads is freed.
#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/expected.hpp"
#include "midi/jack_open.hpp"

namespace midi {

class JackPort {
public:
    enum class Direction { In, Out };
    // Called on JACK's process thread with the bytes of each incoming event.
    using OnBytes = std::function<void(std::span<const uint8_t>)>;

    // Connects to the running server as `client` (JACK makes the name unique);
    // an error text when there is no server.
    static common::Expected<std::unique_ptr<JackPort>> open_client(const std::string& client, Direction direction,
                                                                   OnBytes on_bytes = {});
    ~JackPort();
    JackPort(const JackPort&) = delete;
    JackPort& operator=(const JackPort&) = delete;

    // Full names ("client:port") of the other side's MIDI ports: sources for an
    // input, destinations for an output.
    std::vector<std::string> names() const;
    // Registers our port and connects it to `other`; an error text on failure.
    std::optional<std::string> open(const std::string& other, const std::string& port_name);
    // Registers our port for others to connect to.
    std::optional<std::string> open_virtual(const std::string& port_name);
    // Queues one message for the next process cycle; false when it is not open or
    // the queue has no room for it now.
    bool send(std::span<const uint8_t> bytes);

private:
    JackPort(jack_client_t* client, Direction direction, OnBytes on_bytes, jack_ringbuffer_t* outgoing);
    static int process(jack_nframes_t frames, void* self);
    void take_incoming(jack_nframes_t frames);
    void give_outgoing(jack_nframes_t frames);
    std::optional<std::string> register_port(const std::string& port_name);
    void wait_until_sent();

    jack_client_t* client_;
    Direction direction_;
    OnBytes on_bytes_;
    jack_ringbuffer_t* outgoing_;  // length-prefixed messages, output only
    jack_port_t* port_ = nullptr;  // set once; read by the process thread
    std::atomic<uint64_t> cycles_{0};  // process cycles run so far
};

}  // namespace midi
