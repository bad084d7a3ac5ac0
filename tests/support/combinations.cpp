#include "support/combinations.hpp"

#include "support/dumps.hpp"
#include "support/programs.hpp"

namespace combinations {

Bytes silent(unsigned seed) {
    Bytes data(kSize);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& byte : data) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    for (size_t t = 0; t < 16; t++) set_timbre(data, t, Off, kGm, static_cast<uint8_t>(t));
    set_drum_track(data, false, kGm, 0);
    return data;
}

void set_timbre(Bytes& data, size_t timbre, Status status, uint8_t bank, uint8_t number) {
    uint8_t& head = data[timbre_base(timbre)];
    head = static_cast<uint8_t>((head & 0xC8) | (status << 4) | bank);  // Play/Mute, Solo and bit 3 kept
    data[timbre_base(timbre) + 1] = number;
}

void set_drum_track(Bytes& data, bool on, uint8_t bank, uint8_t number) {
    data[kDrumTrackOn] = static_cast<uint8_t>((data[kDrumTrackOn] & 0xFE) | (on ? 1 : 0));
    data[kDrumTrackBank] = bank;
    data[kDrumTrackNumber] = number;
}

library::Program program(const char* name, uint8_t fill) {
    library::Program made = programs::program(name, fill);
    set_program_drum_track(made, false, kGm, 0);
    return made;
}

void set_program_drum_track(library::Program& program, bool on, uint8_t bank, uint8_t number) {
    auto& data = program.data;
    data[kProgramDrumTrackOn] = static_cast<uint8_t>((data[kProgramDrumTrackOn] & 0xFE) | (on ? 1 : 0));
    data[kProgramDrumTrackBank] = static_cast<uint8_t>((data[kProgramDrumTrackBank] & 0xF8) | bank);
    data[kProgramDrumTrackNumber] = number;
}

void put(library::Library& library, size_t slot, const Bytes& data) {
    const sysex::Slot at = sysex::Slot::at(slot);
    library.absorb_sysex(fixtures::stored_dump(at.bank, at.number, data, sysex::kCombinationObject.kind), "test");
}

}  // namespace combinations
