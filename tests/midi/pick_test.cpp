#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "midi/ports.hpp"

namespace {

using Names = std::vector<std::string>;
using Wanted = std::optional<std::string>;

struct Case {
    const char* what;
    Names names;
    Wanted wanted;
    Wanted expected;
};

TEST(PickPort, AutomaticAndChosenNames) {
    const Case cases[] = {
        {"upper case", {"M50 KEYBOARD"}, {}, "M50 KEYBOARD"},
        {"lower case", {"m50 sound"}, {}, "m50 sound"},
        {"exactly M50", {"M50"}, {}, "M50"},
        {"inside a longer name", {"USB: Korg m50-1 Port"}, {}, "USB: Korg m50-1 Port"},
        {"M-50 is no match", {"M-50"}, {}, {}},
        {"M5 is no match", {"M5"}, {}, {}},
        {"too short", {"m5", ""}, {}, {}},
        {"the first of two matches", {"Synth", "M50 A", "M50 B"}, {}, "M50 A"},
        {"no names", {}, {}, {}},
        {"chosen name", {"M50 A", "Other"}, "Other", "Other"},
        {"chosen name is case-sensitive", {"M50 A"}, "m50 a", {}},
        {"chosen name gone: no fallback", {"M50 A"}, "M50 B", {}},
        {"empty chosen name matches only an empty name", {"M50 A"}, "", {}},
        {"ALSA address changed", {"M50:M50 MIDI 1 28:0"}, "M50:M50 MIDI 1 24:0", "M50:M50 MIDI 1 28:0"},
        {"ALSA address kept wins over a moved twin",
         {"M50:M50 MIDI 1 28:0", "M50:M50 MIDI 1 24:0"}, "M50:M50 MIDI 1 24:0", "M50:M50 MIDI 1 24:0"},
        {"ALSA port name differs", {"M50:M50 MIDI 2 24:1"}, "M50:M50 MIDI 1 24:0", {}},
        {"no address: no fallback", {"M50 A 24:0"}, "M50 A", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(midi::pick_port(c.names, c.wanted), c.expected);
    }
}

TEST(PickPort, OwnPortsAreRecognised) {
    for (const char* own : {"Patchwell:m50-out", "Patchwell-01:m50-in", "Patchwell list:x",
                            "Patchwell list-02:y", "Patchwell:m50-in 128:0"}) {
        SCOPED_TRACE(own);
        EXPECT_TRUE(midi::is_own_port(own));
    }
    for (const char* other : {"virtual M50:M50 out", "Patchwell", "Patchwellness:m50",
                              "Patchwell-x:m50", "M50 Patchwell:in", "Patchwell-:m50"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(midi::is_own_port(other));
    }
}

}  // namespace
