#include "midi/port.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "common/ascii.hpp"
#include "midi/diagnosis.hpp"
#include "midi/jack_open.hpp"
#include "midi/rtmidi_port.hpp"

namespace midi {

std::string system_name(RtMidi::Api api) {
    switch (api) {
        case RtMidi::LINUX_ALSA: return "ALSA";
        case RtMidi::UNIX_JACK: return "JACK";
        case RtMidi::MACOSX_CORE: return "CoreMIDI";
        case RtMidi::WINDOWS_MM: return "Windows MIDI";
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
    const RtMidi::Api preferred[] = {RtMidi::MACOSX_CORE, RtMidi::WINDOWS_MM, RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK};

    const char* chosen = std::getenv("PATCHWELL_MIDI_API");
    if (chosen && *chosen) {
        const std::string name = common::ascii::lower(chosen);
        const std::pair<const char*, RtMidi::Api> known[] = {
            {"alsa", RtMidi::LINUX_ALSA}, {"jack", RtMidi::UNIX_JACK}, {"coremidi", RtMidi::MACOSX_CORE},
            {"winmm", RtMidi::WINDOWS_MM}};
        for (const auto& [key, api] : known) {
            if (name != key) continue;
            if (!has(api))
                return common::Error{"This build has no " + system_name(api) +
                                     " support; unset PATCHWELL_MIDI_API or choose another system."};
            return std::vector<RtMidi::Api>{api};
        }
        return common::Error{"PATCHWELL_MIDI_API must be alsa, jack, coremidi or winmm, not \"" +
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

// JACK goes through libjack, whose teardown RtMidi gets wrong; every other system through RtMidi.
common::Expected<std::unique_ptr<InputPort>> InputPort::open_client_on(RtMidi::Api api,
                                                                       const std::string& client,
                                                                       Sender<Bytes> sink) {
    if (api == RtMidi::UNIX_JACK) return open_jack_input(client, std::move(sink));
    return open_rtmidi_input(api, client, std::move(sink));
}

common::Expected<std::unique_ptr<OutputPort>> OutputPort::open_client_on(RtMidi::Api api,
                                                                         const std::string& client) {
    if (api == RtMidi::UNIX_JACK) return open_jack_output(client);
    return open_rtmidi_output(api, client);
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

}  // namespace midi
