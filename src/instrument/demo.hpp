#pragma once
// The demo instrument: a virtual M50 for trying Patchwell without one. Its five banks
// hold generated Programs whose every value lies in its documented range, named like
// sounds ("Warm Pad", "Bright Brass 2"), the same on every run; its four banks of
// Combinations play them, and it holds every other kind a whole backup reads.
#include <cstddef>
#include <string>

#include "instrument/instrument.hpp"

namespace virtual_m50 {

// The name of the Program in slot 0 … 639 (its sysex::Slot::index()).
std::string sound_name(size_t slot);
// The demo's memory: every Program slot and the edit buffer filled, and every object of the
// other kinds at every address a whole backup reads, with each kind's edit buffer.
Memory demo_memory();
// The demo's memory, answering on any channel after the pause an M50 takes.
Instrument demo_instrument();

}  // namespace virtual_m50
