// The text shown when no MIDI system can be opened, from each system's failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/diagnosis.hpp"

namespace {

using midi::SequencerDevice;

struct Tried {
    std::string system;
    std::string error;
};

struct Case {
    const char* name;
    SequencerDevice sequencer;
    std::vector<Tried> tried;
    std::string expected;
};

// The errors are the libraries' own words: RtMidi's for ALSA and CoreMIDI, libjack's for JACK.
const Case kCases[] = {
    {"NoSequencerNoServer", SequencerDevice::Missing,
     {{"ALSA", "MidiInAlsa::initialize: error creating ALSA sequencer client object."},
      {"JACK", "JACK server not running or cannot be started"}},
     "No MIDI system: ALSA has no sequencer (/dev/snd/seq is missing) and no JACK server is running."},
    {"SequencerNotOpenToTheUser", SequencerDevice::NotAccessible,
     {{"ALSA", "MidiInAlsa::initialize: error creating ALSA sequencer client object."}},
     "No MIDI system: ALSA's sequencer is not open to this user (/dev/snd/seq; the audio group may be "
     "missing)."},
    {"OtherFailuresKeepTheLibrarysWords", SequencerDevice::Present,
     {{"ALSA", "MidiInAlsa::initialize: error creating ALSA sequencer client object."},
      {"JACK", "the JACK client could not be activated (cannot lock down memory)"},
      {"CoreMIDI", ""}},
     "No MIDI system: ALSA could not be opened (MidiInAlsa::initialize: error creating ALSA sequencer "
     "client object.), JACK could not be opened (the JACK client could not be activated (cannot lock "
     "down memory)) and CoreMIDI could not be opened."},
    {"OnlyJackTried", SequencerDevice::Missing,
     {{"JACK", "JACK server not running or cannot be started (cannot connect to server socket)"}},
     "No MIDI system: no JACK server is running."},
    {"NothingBuiltIn", SequencerDevice::Missing, {}, "No MIDI system is built into this program."},
};

class NoMidiSystem : public testing::TestWithParam<Case> {};

TEST_P(NoMidiSystem, NamesEverySystemTriedAndWhy) {
    const Case& c = GetParam();
    std::vector<std::string> reasons;
    for (const Tried& tried : c.tried) reasons.push_back(midi::failure_reason(tried.system, tried.error, c.sequencer));
    EXPECT_EQ(midi::no_midi_system_text(reasons), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, NoMidiSystem, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
