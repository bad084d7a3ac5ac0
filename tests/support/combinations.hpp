#pragma once
// Combinations as the tests build them: noise in every byte, so that a change to a bit
// nobody meant to touch shows, and timbres set by hand at the byte offsets of Korg's
// MIDI Implementation (timbre t from byte 788 + 115·t: bank bits 0-2 and status bits 4-5,
// then the Program number), not through the parameter map the code reads them with.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/library.hpp"

namespace combinations {

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kSize = 2628;
inline constexpr size_t kDrumTrackOn = 669;  // bit 0
inline constexpr size_t kDrumTrackBank = 681;
inline constexpr size_t kDrumTrackNumber = 682;
inline constexpr size_t kProgramDrumTrackOn = 634;  // bit 0, in a Program
inline constexpr size_t kProgramDrumTrackBank = 807;  // bits 0-2
inline constexpr size_t kProgramDrumTrackNumber = 808;

enum Status : uint8_t { Int = 0, Off = 1, Ext = 2, Ex2 = 3 };
inline constexpr uint8_t kGm = 5;

constexpr size_t timbre_base(size_t timbre) { return 788 + 115 * timbre; }

// Noise from `seed`; every timbre off on a GM bank and the drum track switched off, so
// that it plays nothing until a test says so.
Bytes silent(unsigned seed);
void set_timbre(Bytes& data, size_t timbre, Status status, uint8_t bank, uint8_t number);
void set_drum_track(Bytes& data, bool on, uint8_t bank, uint8_t number);
// A Program of `fill` bytes named `name`, whose drum track is off and names a GM Program:
// it plays no other Program.
library::Program program(const char* name, uint8_t fill = 0);
void set_program_drum_track(library::Program& program, bool on, uint8_t bank, uint8_t number);

// The Combination filed in the library's slot, as a file would file it.
void put(library::Library& library, size_t slot, const Bytes& data);

}  // namespace combinations
