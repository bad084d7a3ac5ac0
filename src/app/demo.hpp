#pragma once
// The demo instrument as the window lists and shows it.

#include <string>

#include "instrument/demo_ports.hpp"
#include "midi/in_process.hpp"
#include "midi/ports.hpp"

namespace app {

struct App;

// The name of the demo instrument's ports in the In and Out lists.
using virtual_m50::kDemoPorts;
// What the connection bar says the whole time the demo instrument is connected.
inline constexpr char kDemoConnected[] = "Demo instrument (not an M50)";

// The demo instrument's ports for the worker: a virtual M50 inside the process.
midi::InProcessPorts demo_ports();
// The MIDI system's ports with the demo instrument listed last as input and output.
midi::PortNames with_demo(midi::PortNames names);
// Makes the demo instrument this run's input and output (--demo).
void choose_demo(App& app);

}  // namespace app
