#pragma once
// Why no MIDI system could be opened, in words a user can act on.
#include <string>
#include <vector>

namespace midi {

// What the ALSA sequencer device looks like on this machine.
enum class SequencerDevice { Present, Missing, NotAccessible };

// The state of /dev/snd/seq.
SequencerDevice sequencer_device();

// One system's reason, from its name ("ALSA", "JACK", "CoreMIDI") and the error its
// library gave. The ALSA reason names the sequencer device when that is the cause.
std::string failure_reason(const std::string& system, const std::string& error, SequencerDevice sequencer);

// "No MIDI system: A, B and C." from each tried system's reason, in the order tried.
std::string no_midi_system_text(const std::vector<std::string>& reasons);

}  // namespace midi
