#include "library/timbre_rows.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace library {

namespace {

constexpr int64_t kStatusOff = 1, kStatusExternal = 2, kStatusExternal2 = 3;
constexpr int64_t kGmBank = 5;

const params::Field& timbre_field(size_t timbre, std::string_view name) {
    // Timbre 1's rows have no copy number; timbre 2's are copy 1, and so on.
    for (const params::Field& field : params::object("combi").fields)
        if (field.section == "TIMBRE" && field.copy.value_or(0) == timbre && field.name == name) return field;
    std::fprintf(stderr, "the map's combi has no timbre field \"%.*s\"\n", int(name.size()), name.data());
    std::exit(EXIT_FAILURE);
}

std::array<TimbreFields, kTimbres> all_timbre_fields() {
    std::array<TimbreFields, kTimbres> all;
    for (size_t t = 0; t < kTimbres; t++)
        all[t] = {&timbre_field(t, "Status"),          &timbre_field(t, "Program Bank"),
                  &timbre_field(t, "Program No."),     &timbre_field(t, "MIDI Channel"),
                  &timbre_field(t, "Volume"),          &timbre_field(t, "Pan"),
                  &timbre_field(t, "Transpose"),       &timbre_field(t, "Key Zone Bottom"),
                  &timbre_field(t, "Key Zone Top"),    &timbre_field(t, "Velocity Zone Bottom"),
                  &timbre_field(t, "Velocity Zone Top")};
    return all;
}

std::string three_digits(int64_t number) {
    char text[8];
    std::snprintf(text, sizeof text, "%03lld", static_cast<long long>(number));
    return text;
}

std::string plays_text(const TimbreProgram& program, const TimbreFields& fields, const Library& library) {
    switch (program.plays) {
        case Plays::Program: return program.slot->name() + " " + library.at(*program.slot)->name();
        case Plays::EmptySlot: return program.slot->name() + " empty slot";
        // General MIDI numbers its sounds from 1.
        case Plays::GM: return "GM " + three_digits(program.number + 1);
        case Plays::External: return "external";
        case Plays::Unknown: break;
    }
    return "bank " + fields.bank->format(program.bank) + " " + three_digits(program.number);
}

}  // namespace

const TimbreFields& timbre_fields(size_t timbre) {
    static const std::array<TimbreFields, kTimbres> all = all_timbre_fields();
    return all.at(timbre);
}

TimbreProgram timbre_program(std::span<const uint8_t> combi, size_t timbre, const Library& library) {
    const TimbreFields& fields = timbre_fields(timbre);
    TimbreProgram program;
    program.bank = fields.bank->get(combi);
    program.number = fields.number->get(combi);
    const int64_t status = fields.status->get(combi);
    if (status == kStatusExternal || status == kStatusExternal2) {
        program.plays = Plays::External;
    } else if (program.bank == kGmBank) {
        program.plays = Plays::GM;
    } else if (program.bank >= 0 && size_t(program.bank) < sysex::kBanks && program.number >= 0 &&
               size_t(program.number) < sysex::kPerBank) {
        program.slot = sysex::Slot{uint8_t(program.bank), uint8_t(program.number)};
        program.plays = library.at(*program.slot) ? Plays::Program : Plays::EmptySlot;
    } else {
        program.plays = Plays::Unknown;
    }
    return program;
}

TimbreRow timbre_row(std::span<const uint8_t> combi, size_t timbre, const Library& library) {
    const TimbreFields& fields = timbre_fields(timbre);
    TimbreRow row;
    const int64_t status = fields.status->get(combi);
    row.status = fields.status->format(status);
    row.off = status == kStatusOff;
    row.program = timbre_program(combi, timbre, library);
    row.plays = plays_text(row.program, fields, library);
    row.channel = fields.channel->format(fields.channel->get(combi));
    row.volume = fields.volume->get(combi);
    row.pan = fields.pan->format(fields.pan->get(combi));
    row.transpose = fields.transpose->get(combi);
    row.key_bottom = fields.key_bottom->get(combi);
    row.key_top = fields.key_top->get(combi);
    row.velocity_bottom = fields.velocity_bottom->get(combi);
    row.velocity_top = fields.velocity_top->get(combi);
    return row;
}

}  // namespace library
