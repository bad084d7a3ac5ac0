#pragma once
// What a Combination plays: each of its 16 timbres, and its drum track, names a Program by
// bank and number. Read and re-pointed through the map's "combi" fields, so that only those
// bits are ever touched.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/library.hpp"

namespace library {

inline constexpr size_t kTimbres = 16;

// What one timbre (or a drum track) plays.
struct Plays {
    enum class What {
        Program,    // the Program of `slot`, which the library holds
        EmptySlot,  // the slot `slot`, where the library holds no Program: not read yet
        GM,         // a Program of the GM banks
        External,   // nothing inside: its notes go to an external sound (status EXT or EX2)
        Off,        // the timbre is off; `slot` is the Program it names, if an A-E one
    };
    What what = What::Off;
    std::optional<size_t> slot;  // A000 is 0, E127 is 639: for Program, EmptySlot and Off

    bool operator==(const Plays&) const = default;
};

// What each of the 16 timbres plays, the library telling a Program from an empty slot.
std::array<Plays, kTimbres> timbres_played(std::span<const uint8_t> combination, const Library& library);
// What the Combination's drum track plays (Off while the drum track is switched off).
Plays combination_drum_track(std::span<const uint8_t> combination, const Library& library);
// What a Program's drum track plays: a Program can play another one there.
Plays program_drum_track(std::span<const uint8_t> program, const Library& library);

// Every A-E slot the Combination names, in slot order, each once: its INT and off timbres
// and its drum track, whether or not the library holds a Program there. What re-pointing
// changes and what travels with the Combination.
std::vector<size_t> slots_named(std::span<const uint8_t> combination);
// The slot a Program's drum track names, if an A-E one.
std::optional<size_t> program_slot_named(std::span<const uint8_t> program);

// Where Programs went: the slot each moved Program's old slot now has. A slot not in the
// map stays where it was; a Program deleted is simply left out.
using Relocation = std::map<size_t, size_t>;

// Re-points the timbres (INT and Off; GM and external ones stay as they are) and the drum
// track of a Combination that named a relocated Program: only their bank and number bits
// change. Returns how many references changed.
size_t repoint_combination(std::span<uint8_t> combination, const Relocation& relocation);
// The same for the drum track of a Program.
size_t repoint_program(std::span<uint8_t> program, const Relocation& relocation);
// The A-E slots a Combination (or, with `combination` false, a Program) names in `after` at
// the references that named another slot in `before`, the same object as it was: where the
// Programs it followed went. In slot order, each once.
std::vector<size_t> slots_repointed(std::span<const uint8_t> before, std::span<const uint8_t> after,
                                    bool combination);

// "A005" for a Program slot, "GM", "external", "off", "A005 not read yet": what a timbre plays, in words.
std::string plays_text(const Plays& plays);
// The same with the Program's name from the library: "A005 Warm Pad". For the Timbres page,
// which marks a slot not read yet.
std::string plays_text(const Plays& plays, const Library& library);

}  // namespace library
