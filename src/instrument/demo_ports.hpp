#pragma once
// The demo instrument as the MIDI worker reaches it: a pair of ports inside the process,
// for the window and for the commands that talk to an M50.
#include "midi/in_process.hpp"

namespace virtual_m50 {

// The name of the demo instrument's ports, as input and as output.
inline constexpr char kDemoPorts[] = "Demo instrument";

// Opens the demo instrument (demo.hpp) afresh, the same memory every time.
midi::InProcessPorts demo_ports();

}  // namespace virtual_m50
