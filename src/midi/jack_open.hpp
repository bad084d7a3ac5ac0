#pragma once
// The ports on JACK (jack_port.cpp). Windows has no JACK: there, platform/jack_windows.cpp
// refuses them, and RtMidi's Windows system is the one tried.
#include <memory>
#include <string>

#include "common/expected.hpp"
#include "midi/port.hpp"

namespace midi {

common::Expected<std::unique_ptr<InputPort>> open_jack_input(const std::string& client, Sender<Bytes> sink);
common::Expected<std::unique_ptr<OutputPort>> open_jack_output(const std::string& client);

}  // namespace midi
