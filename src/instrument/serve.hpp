#pragma once
// How the virtual M50 answers one message over time: the pause before it answers,
// the cable's speed when paced, and the disturbances its options ask for.
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>

#include "instrument/instrument.hpp"

namespace virtual_m50 {

using Clock = std::chrono::steady_clock;

// When each direction of the cable is next free, for pacing.
struct Cable {
    Clock::time_point in_free{};
    Clock::time_point out_free{};
};

// Sends bytes towards the editor: a whole message or a piece of one.
using SendBytes = std::function<void(std::span<const uint8_t>)>;

// Answers the message as the instrument does; false when it sent nothing back.
bool serve(Instrument& instrument, Cable& cable, const sysex::Bytes& message, const SendBytes& send);

}  // namespace virtual_m50
