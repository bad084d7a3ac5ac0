#pragma once
// How long a long read from the M50 still takes, in words.
#include <chrono>
#include <cstddef>
#include <string>

#include "sysex/kinds.hpp"

namespace model {

// Before the first answer, a guess for one object: a Program's stored dump at MIDI's 3,125
// bytes a second (658 ms). USB is faster, and most kinds are smaller.
inline constexpr size_t kMidiBytesPerSecond = 3125;
inline constexpr std::chrono::milliseconds kObjectEstimate{
    sysex::stored_dump_size(sysex::kProgramObject.size) * 1000 / kMidiBytesPerSecond};

// "about 12 minutes": the time the objects not yet `done` of `total` take, at the pace
// measured over `elapsed`, or at kObjectEstimate each before any is done; "" once all are done.
std::string time_left_text(size_t done, size_t total, std::chrono::milliseconds elapsed);

}  // namespace model
