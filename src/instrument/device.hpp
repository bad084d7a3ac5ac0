#pragma once
// The virtual M50 inside this process, reached without a MIDI system: it answers on a
// thread of its own, with the instrument's pauses, as it would on a cable.
#include <memory>

#include "instrument/instrument.hpp"
#include "midi/in_process.hpp"

namespace virtual_m50 {

// Answers go through a SysEx assembler to `replies`, as a port's input would deliver them.
std::unique_ptr<midi::InProcessDevice> open_device(Instrument instrument, midi::Sender<midi::Bytes> replies);

}  // namespace virtual_m50
