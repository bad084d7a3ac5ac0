#include "library/timbre_rows.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "sysex/m50.hpp"

namespace library {

namespace {

constexpr int64_t kStatusOff = 1;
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
    char text[24];
    std::snprintf(text, sizeof text, "%03lld", static_cast<long long>(number));
    return text;
}

// The Program a timbre names, in words; an Off timbre names one too.
std::string program_text(const Plays& plays, int64_t bank, int64_t number, const TimbreFields& fields,
                         const Library& library) {
    if (plays.what == Plays::What::External) return "external";
    if (plays.slot) {
        const sysex::Slot slot = sysex::Slot::at(*plays.slot);
        const Program* program = library.at(slot);
        // The library holds a slot's Program once a bank holding it was read or opened; the M50
        // itself has a Program in every slot, so a slot without one here is one not read yet.
        return slot.name() + " " + (program ? program->name() : std::string("not read yet"));
    }
    // General MIDI numbers its sounds from 1.
    if (bank == kGmBank) return "GM " + three_digits(number + 1);
    return "bank " + fields.bank->format(bank) + " " + three_digits(number);
}

}  // namespace

const TimbreFields& timbre_fields(size_t timbre) {
    static const std::array<TimbreFields, kTimbres> all = all_timbre_fields();
    return all.at(timbre);
}

std::array<TimbreRow, kTimbres> timbre_rows(std::span<const uint8_t> combi, const Library& library) {
    const std::array<Plays, kTimbres> played = timbres_played(combi, library);
    std::array<TimbreRow, kTimbres> rows;
    for (size_t t = 0; t < kTimbres; t++) {
        const TimbreFields& fields = timbre_fields(t);
        TimbreRow& row = rows[t];
        const int64_t status = fields.status->get(combi);
        row.status = fields.status->format(status);
        row.off = status == kStatusOff;
        row.plays = played[t];
        row.program = program_text(row.plays, fields.bank->get(combi), fields.number->get(combi), fields, library);
        row.channel = fields.channel->format(fields.channel->get(combi));
        row.volume = fields.volume->get(combi);
        row.pan = fields.pan->format(fields.pan->get(combi));
        row.transpose = fields.transpose->get(combi);
        row.key_bottom = fields.key_bottom->get(combi);
        row.key_top = fields.key_top->get(combi);
        row.velocity_bottom = fields.velocity_bottom->get(combi);
        row.velocity_top = fields.velocity_top->get(combi);
    }
    return rows;
}

}  // namespace library
