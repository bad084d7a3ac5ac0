#include "midi/diagnosis.hpp"

#include <unistd.h>

#include <cerrno>

namespace midi {

namespace {

constexpr char kSequencer[] = "/dev/snd/seq";

}  // namespace

SequencerDevice sequencer_device() {
    if (access(kSequencer, R_OK | W_OK) == 0) return SequencerDevice::Present;
    return errno == ENOENT ? SequencerDevice::Missing : SequencerDevice::NotAccessible;
}

std::string failure_reason(const std::string& system, const std::string& error, SequencerDevice sequencer) {
    if (system == "ALSA") {
        switch (sequencer) {
            case SequencerDevice::Missing: return "ALSA has no sequencer (/dev/snd/seq is missing)";
            case SequencerDevice::NotAccessible:
                return "ALSA's sequencer is not open to this user (/dev/snd/seq; the audio group may be missing)";
            case SequencerDevice::Present: break;
        }
    }
    // libjack's own words when no server answers.
    if (system == "JACK" && error.starts_with("JACK server not running")) return "no JACK server is running";
    if (error.empty()) return system + " could not be opened";
    return system + " could not be opened (" + error + ")";
}

std::string no_midi_system_text(const std::vector<std::string>& reasons) {
    std::string text = "No MIDI system";
    if (reasons.empty()) return text + " is built into this program.";
    text += ": ";
    for (size_t i = 0; i < reasons.size(); ++i) {
        if (i > 0) text += i + 1 == reasons.size() ? " and " : ", ";
        text += reasons[i];
    }
    return text + ".";
}

}  // namespace midi
