/*
 * Builds small Programs and dump messages for tests, made of a name and one repeated fill byte.
 * One function lays out the bytes for both forms, so a Program and a dump with the same name and
 * fill carry the same data.
 */
#pragma once
// Programs and dump messages for the window's tests.
#include <cstdint>
#include <string_view>

#include "library/library.hpp"
#include "sysex/sysex.hpp"

namespace programs {

inline std::vector<uint8_t> program_data(std::string_view name, uint8_t fill = 0) {
    std::vector<uint8_t> data(sysex::kProgramSize, fill);
    // Names are cut or padded to 24 characters: "Lead" becomes 4 letters and 20 spaces.
    for (size_t i = 0; i < 24; ++i) data[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : ' ';
    return data;
}

// A different fill makes two Programs differ beyond their names.
inline library::Program program(std::string_view name, uint8_t fill = 0) {
    library::Program p;
    p.data = program_data(name, fill);
    p.origin = "test";
    return p;
}

inline sysex::Dump dump(std::string_view name, bool stored, uint8_t bank = 0, uint8_t number = 0,
                        uint8_t fill = 0) {
    sysex::Dump d;
    d.data = program_data(name, fill);
    d.stored = stored;
    d.bank = bank;
    d.number = number;
    d.kind = sysex::kProgramKind;
    return d;
}

// The dump messages end to end, as a .syx file holds them.
inline std::vector<uint8_t> joined(const std::vector<sysex::Dump>& dumps) {
    std::vector<uint8_t> bytes;
    for (const sysex::Dump& d : dumps) {
        const sysex::Bytes message = d.to_message(0);
        bytes.insert(bytes.end(), message.begin(), message.end());
    }
    return bytes;
}

}  // namespace programs
