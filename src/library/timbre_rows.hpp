#pragma once
// A Combination's 16 timbres as the Timbres page shows them: what each plays and how it is
// set, read through the map's "combi" fields by name.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "library/library.hpp"
#include "params/map.hpp"
#include "sysex/m50.hpp"

namespace library {

inline constexpr size_t kTimbres = 16;

// The fields of one timbre in the map's "combi" object.
struct TimbreFields {
    const params::Field* status = nullptr;
    const params::Field* bank = nullptr;
    const params::Field* number = nullptr;
    const params::Field* channel = nullptr;
    const params::Field* volume = nullptr;
    const params::Field* pan = nullptr;
    const params::Field* transpose = nullptr;
    const params::Field* key_bottom = nullptr;
    const params::Field* key_top = nullptr;
    const params::Field* velocity_bottom = nullptr;
    const params::Field* velocity_top = nullptr;
};

// Timbre 0 … 15's fields; ends the program when the compiled map lacks one.
const TimbreFields& timbre_fields(size_t timbre);

// What a timbre plays: one of the library's Programs, an empty Program slot, a General MIDI
// sound, or an external instrument on the timbre's MIDI channel.
enum class Plays { Program, EmptySlot, GM, External, Unknown };

struct TimbreProgram {
    Plays plays = Plays::Program;
    std::optional<sysex::Slot> slot;  // Program and EmptySlot
    int64_t bank = 0;                 // as stored: 0 … 4 = A … E, 5 = GM
    int64_t number = 0;
};

// Status EXT and EX2 play an external instrument, whatever the bank says; an Off timbre
// still points at its Program.
TimbreProgram timbre_program(std::span<const uint8_t> combi, size_t timbre, const Library& library);

struct TimbreRow {
    std::string status;  // as the map shows it: "INT", "Off", "EXT", "EX2"
    bool off = false;    // silent: its row is drawn faint
    TimbreProgram program;
    std::string plays;   // "A012 Grand Piano", "A012 empty slot", "GM 001", "external"
    std::string channel; // as the map shows it
    int64_t volume = 0;
    std::string pan;     // "C064", "Random"
    int64_t transpose = 0;
    int64_t key_bottom = 0, key_top = 0;
    int64_t velocity_bottom = 0, velocity_top = 0;
};

TimbreRow timbre_row(std::span<const uint8_t> combi, size_t timbre, const Library& library);

}  // namespace library
