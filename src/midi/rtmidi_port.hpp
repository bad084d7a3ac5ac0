#pragma once
// The port layer's two ends on one MIDI system: ALSA on Linux and CoreMIDI on
// macOS through RtMidi, JACK through libjack (jack_port.hpp), whose teardown
// RtMidi gets wrong. RtMidi reports its failures through a callback here, so
// they are neither printed nor thrown past this layer.
#include <RtMidi.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/expected.hpp"
#include "midi/jack_port.hpp"
#include "midi/ports.hpp"

namespace midi {

inline constexpr char kInitFailed[] = "MIDI support could not be initialized";

// The MIDI system's name for the user: "ALSA", "JACK", "CoreMIDI".
std::string system_name(RtMidi::Api api);
// The systems to try in order: the one PATCHWELL_MIDI_API names, or every compiled one.
common::Expected<std::vector<RtMidi::Api>> candidate_systems();

// Waits until connections just made carry messages. JACK takes a new
// connection into its graph only at the start of a later cycle; a message sent
// before then is lost, so a request right after connecting would go unanswered.
void settle_connections(RtMidi::Api api);

// What RtMidi reported during the operation in progress.
struct MidiErrors {
    std::string text;
};

class InputPort {
public:
    // A client on the first candidate system that can be opened. Complete
    // SysEx messages from the port opened later go to `sink`.
    static common::Expected<std::unique_ptr<InputPort>> open_client(const std::string& client,
                                                                    Sender<Bytes> sink = {});
    static common::Expected<std::unique_ptr<InputPort>> open_client_on(RtMidi::Api api,
                                                                       const std::string& client,
                                                                       Sender<Bytes> sink);

    RtMidi::Api api() const { return api_; }
    std::vector<std::string> names();
    std::optional<unsigned> find(const std::string& name);
    // Error texts "error creating MIDI input port" or "error connecting MIDI input port".
    std::optional<std::string> open(unsigned index, const std::string& port_name);
    std::optional<std::string> open_virtual(const std::string& port_name);

private:
    InputPort(RtMidi::Api api, Sender<Bytes> sink);
    static void on_bytes(double, std::vector<unsigned char>* bytes, void* self);

    RtMidi::Api api_;
    MidiErrors errors_;
    SysexAssembler assembler_;
    // Exactly one is set. Declared after the assembler, so either is closed
    // (its receiving thread stopped) before the assembler goes.
    std::unique_ptr<JackPort> jack_;
    std::unique_ptr<RtMidiIn> midi_;
};

class OutputPort {
public:
    static common::Expected<std::unique_ptr<OutputPort>> open_client_on(RtMidi::Api api,
                                                                        const std::string& client);

    RtMidi::Api api() const { return api_; }
    std::vector<std::string> names();
    std::optional<unsigned> find(const std::string& name);
    // Error text "error creating MIDI output port".
    std::optional<std::string> open(unsigned index, const std::string& port_name);
    std::optional<std::string> open_virtual(const std::string& port_name);
    bool send(std::span<const uint8_t> bytes);

private:
    explicit OutputPort(RtMidi::Api api) : api_(api) {}

    RtMidi::Api api_;
    MidiErrors errors_;
    std::unique_ptr<JackPort> jack_;  // exactly one is set
    std::unique_ptr<RtMidiOut> midi_;
};

}  // namespace midi
