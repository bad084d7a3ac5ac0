#pragma once
// A Combination's 16 timbres as the Timbres page lists them: what each plays and how it is
// set, read through the map's "combi" fields by name.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "library/library.hpp"
#include "library/timbres.hpp"
#include "params/map.hpp"

namespace library {

// The fields of one timbre in the map's "combi" object that its row shows and edits.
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

struct TimbreRow {
    std::string status;   // as the map shows it: "INT", "Off", "EXT", "EX2"
    bool off = false;     // status Off: silent, its row drawn faint
    Plays plays;          // what it plays (timbres.hpp); an Off timbre keeps the Program it names
    std::string program;  // "A012 Grand Piano", "A012 not read yet", "GM 001", "external"
    std::string channel;  // as the map shows it
    int64_t volume = 0;
    std::string pan;      // "C064", "Random"
    int64_t transpose = 0;
    int64_t key_bottom = 0, key_top = 0;
    int64_t velocity_bottom = 0, velocity_top = 0;
};

// The rows of the 16 timbres, the library naming the Programs they play.
std::array<TimbreRow, kTimbres> timbre_rows(std::span<const uint8_t> combi, const Library& library);

}  // namespace library
