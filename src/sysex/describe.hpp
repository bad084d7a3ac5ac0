#pragma once
// A short description of any MIDI message, for the MIDI log: "Program dump A005,
// 2057 bytes", "Write request B010", "Reply: The M50 accepted it.", "Note on, ch 1".
#include <cstddef>
#include <string>

#include "sysex/sysex.hpp"

namespace sysex {

// The first bytes of a message are enough for every description; `length` is the
// whole message's. At least 12 bytes (or the whole message) must be given.
std::string describe_message(Message head, size_t length);

}  // namespace sysex
