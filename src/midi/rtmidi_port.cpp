#include "midi/rtmidi_port.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "midi/diagnosis.hpp"

namespace midi {

namespace {

void record_error(RtMidiError::Type type, const std::string& text, void* errors) {
    if (type == RtMidiError::DEBUG_WARNING) return;
    auto& log = static_cast<MidiErrors*>(errors)->text;
    if (log.empty()) log = text;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Runs one RtMidi call; true when it reported nothing.
template <class F>
bool attempt(MidiErrors& errors, F&& call) {
    errors.text.clear();
    try {
        call();
    } catch (const RtMidiError& error) {
        if (errors.text.empty()) errors.text = error.getMessage();
    }
    return errors.text.empty();
}

template <class Midi>
std::vector<std::string> port_names(Midi& midi, MidiErrors& errors) {
    std::vector<std::string> names;
    unsigned count = 0;
    if (!attempt(errors, [&] { count = midi.getPortCount(); })) return names;
    for (unsigned i = 0; i < count; ++i) {
        std::string name;
        // A port that vanished meanwhile has no name; it is left out.
        if (attempt(errors, [&] { name = midi.getPortName(i); }) && !name.empty())
            names.push_back(name);
    }
    return names;
}

template <class Midi>
std::optional<unsigned> port_index(Midi& midi, MidiErrors& errors, const std::string& wanted) {
    unsigned count = 0;
    if (!attempt(errors, [&] { count = midi.getPortCount(); })) return std::nullopt;
    for (unsigned i = 0; i < count; ++i) {
        std::string name;
        if (attempt(errors, [&] { name = midi.getPortName(i); }) && name == wanted) return i;
    }
    return std::nullopt;
}

std::optional<unsigned> index_of(const std::vector<std::string>& names, const std::string& wanted) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted) return static_cast<unsigned>(i);
    return std::nullopt;
}

}  // namespace

std::string system_name(RtMidi::Api api) {
    switch (api) {
        case RtMidi::LINUX_ALSA: return "ALSA";
        case RtMidi::UNIX_JACK: return "JACK";
        case RtMidi::MACOSX_CORE: return "CoreMIDI";
        default: return RtMidi::getApiDisplayName(api);
    }
}

common::Expected<std::vector<RtMidi::Api>> candidate_systems() {
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
#if defined(__linux__)
    // JACK is spoken through libjack, whatever RtMidi was built with.
    if (std::find(compiled.begin(), compiled.end(), RtMidi::UNIX_JACK) == compiled.end())
        compiled.push_back(RtMidi::UNIX_JACK);
#endif
    auto has = [&](RtMidi::Api api) {
        return std::find(compiled.begin(), compiled.end(), api) != compiled.end();
    };
    const RtMidi::Api preferred[] = {RtMidi::MACOSX_CORE, RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK};

    const char* chosen = std::getenv("PATCHWELL_MIDI_API");
    if (chosen && *chosen) {
        const std::string name = lower(chosen);
        const std::pair<const char*, RtMidi::Api> known[] = {
            {"alsa", RtMidi::LINUX_ALSA}, {"jack", RtMidi::UNIX_JACK}, {"coremidi", RtMidi::MACOSX_CORE}};
        for (const auto& [key, api] : known) {
            if (name != key) continue;
            if (!has(api))
                return common::Error{"This build has no " + system_name(api) +
                                     " support; unset PATCHWELL_MIDI_API or choose another system."};
            return std::vector<RtMidi::Api>{api};
        }
        return common::Error{"PATCHWELL_MIDI_API must be alsa, jack or coremidi, not \"" +
                             std::string(chosen) + "\"."};
    }
    std::vector<RtMidi::Api> order;
    for (auto api : preferred)
        if (has(api)) order.push_back(api);
    if (order.empty()) return common::Error{no_midi_system_text({})};
    return order;
}

void settle_connections(RtMidi::Api api) {
    // Two cycles of JACK's longest usual period (4096 frames at 44.1 kHz) and some room.
    if (api == RtMidi::UNIX_JACK) std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

// ---- input

// The assembler is complete before a client starts its receive thread (JACK
// starts it when the client opens); no port delivers anything before open().
InputPort::InputPort(RtMidi::Api api, Sender<Bytes> sink) : api_(api), assembler_{Bytes(), 0, std::move(sink)} {}

void InputPort::on_bytes(double, std::vector<unsigned char>* bytes, void* self) {
    if (bytes) static_cast<InputPort*>(self)->assembler_.feed(*bytes);
}

common::Expected<std::unique_ptr<InputPort>> InputPort::open_client_on(RtMidi::Api api,
                                                                       const std::string& client,
                                                                       Sender<Bytes> sink) {
    std::unique_ptr<InputPort> port(new InputPort(api, std::move(sink)));
    if (api == RtMidi::UNIX_JACK) {
        auto jack = JackPort::open_client(client, JackPort::Direction::In,
                                          [assembler = &port->assembler_](std::span<const uint8_t> bytes) {
                                              assembler->feed(bytes);
                                          });
        if (!jack) return common::Error{jack.error()};
        port->jack_ = std::move(*jack);
        return port;
    }
    try {
        port->midi_ = std::make_unique<RtMidiIn>(api, client);
    } catch (const RtMidiError& error) {
        return common::Error{error.getMessage()};
    }
    port->midi_->setErrorCallback(record_error, &port->errors_);
    port->midi_->setCallback(on_bytes, port.get());
    port->midi_->ignoreTypes(false /*sysex passes*/, true /*timing*/, true /*active sensing*/);
    if (!attempt(port->errors_, [&] { port->midi_->getPortCount(); })) return common::Error{port->errors_.text};
    return port;
}

common::Expected<std::unique_ptr<InputPort>> InputPort::open_client(const std::string& client,
                                                                    Sender<Bytes> sink) {
    auto systems = candidate_systems();
    if (!systems) return common::Error{systems.error()};
    std::vector<std::string> reasons;
    for (auto api : *systems) {
        auto port = open_client_on(api, client, sink);
        if (port) return port;
        reasons.push_back(failure_reason(system_name(api), port.error(), sequencer_device()));
    }
    return common::Error{no_midi_system_text(reasons)};
}

std::vector<std::string> InputPort::names() {
    if (jack_) return jack_->names();
    return port_names(*midi_, errors_);
}

std::optional<unsigned> InputPort::find(const std::string& name) {
    if (jack_) return index_of(jack_->names(), name);
    return port_index(*midi_, errors_, name);
}

std::optional<std::string> InputPort::open(unsigned index, const std::string& port_name) {
    if (jack_) {
        auto names = jack_->names();
        if (index >= names.size() || jack_->open(names[index], port_name))
            return std::string("error connecting MIDI input port");
        return std::nullopt;
    }
    bool ok = attempt(errors_, [&] { midi_->openPort(index, port_name); });
    if (ok && midi_->isPortOpen()) return std::nullopt;
    if (lower(errors_.text).find("connect") != std::string::npos)
        return std::string("error connecting MIDI input port");
    return std::string("error creating MIDI input port");
}

std::optional<std::string> InputPort::open_virtual(const std::string& port_name) {
    if (jack_) return jack_->open_virtual(port_name);
    if (attempt(errors_, [&] { midi_->openVirtualPort(port_name); })) return std::nullopt;
    return errors_.text;
}

// ---- output

common::Expected<std::unique_ptr<OutputPort>> OutputPort::open_client_on(RtMidi::Api api,
                                                                         const std::string& client) {
    std::unique_ptr<OutputPort> port(new OutputPort(api));
    if (api == RtMidi::UNIX_JACK) {
        auto jack = JackPort::open_client(client, JackPort::Direction::Out);
        if (!jack) return common::Error{jack.error()};
        port->jack_ = std::move(*jack);
        return port;
    }
    try {
        port->midi_ = std::make_unique<RtMidiOut>(api, client);
    } catch (const RtMidiError& error) {
        return common::Error{error.getMessage()};
    }
    port->midi_->setErrorCallback(record_error, &port->errors_);
    if (!attempt(port->errors_, [&] { port->midi_->getPortCount(); })) return common::Error{port->errors_.text};
    return port;
}

std::vector<std::string> OutputPort::names() {
    if (jack_) return jack_->names();
    return port_names(*midi_, errors_);
}

std::optional<unsigned> OutputPort::find(const std::string& name) {
    if (jack_) return index_of(jack_->names(), name);
    return port_index(*midi_, errors_, name);
}

std::optional<std::string> OutputPort::open(unsigned index, const std::string& port_name) {
    if (jack_) {
        auto names = jack_->names();
        if (index >= names.size() || jack_->open(names[index], port_name))
            return std::string("error creating MIDI output port");
        return std::nullopt;
    }
    bool ok = attempt(errors_, [&] { midi_->openPort(index, port_name); });
    if (ok && midi_->isPortOpen()) return std::nullopt;
    return std::string("error creating MIDI output port");
}

std::optional<std::string> OutputPort::open_virtual(const std::string& port_name) {
    if (jack_) return jack_->open_virtual(port_name);
    if (attempt(errors_, [&] { midi_->openVirtualPort(port_name); })) return std::nullopt;
    return errors_.text;
}

bool OutputPort::send(std::span<const uint8_t> bytes) {
    if (jack_) return jack_->send(bytes);
    return attempt(errors_, [&] { midi_->sendMessage(bytes.data(), bytes.size()); });
}

}  // namespace midi

#if defined(__SANITIZE_THREAD__)
// JACK's lock-free ring buffer (the JACK output's queue) orders its reads and
// writes with barriers that ThreadSanitizer cannot see.
extern "C" const char* __tsan_default_suppressions() {
    return "race:jack_ringbuffer_read\nrace:jack_ringbuffer_peek\nrace:jack_ringbuffer_write\n";
}
#endif
