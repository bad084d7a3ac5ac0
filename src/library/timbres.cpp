#include "library/timbres.hpp"

#include <algorithm>
#include <stdexcept>

#include "params/map.hpp"

namespace library {

namespace {

constexpr int64_t kGmBank = 5;
// Timbre status values as the map names them.
constexpr int64_t kStatusInt = 0;
constexpr int64_t kStatusOff = 1;

// The fields through which one reference names its Program: bank and number, and what
// decides whether it sounds (a timbre's status, a drum track's switch).
struct RefFields {
    const params::Field* bank = nullptr;
    const params::Field* number = nullptr;
    const params::Field* status = nullptr;  // a timbre's
    const params::Field* on = nullptr;      // a drum track's
};

const params::Field& field(const params::Object& object, std::string_view section, std::string_view sub,
                           std::string_view name, uint32_t copy = 0) {
    // A repeated row's first instance has no copy number: 0 here.
    for (const params::Field& f : object.fields)
        if (f.section == section && f.sub == sub && f.name == name && f.copy.value_or(0) == copy) return f;
    // The map is compiled into the program: a missing row is a fault of the build.
    throw std::logic_error("the parameter map has no " + std::string(section) + " " + std::string(sub) + " " +
                           std::string(name));
}

struct CombinationFields {
    std::array<RefFields, kTimbres> timbres;
    RefFields drum_track;
};

const CombinationFields& combination_fields() {
    static const CombinationFields fields = [] {
        const params::Object& combi = params::object("combi");
        CombinationFields made;
        for (size_t t = 0; t < kTimbres; t++) {
            const std::string_view sub = t == 0 ? "TIMBRE 1" : "TIMBRE 2 - 16";
            const auto copy = static_cast<uint32_t>(t);
            made.timbres[t] = {&field(combi, "TIMBRE", sub, "Program Bank", copy),
                               &field(combi, "TIMBRE", sub, "Program No.", copy),
                               &field(combi, "TIMBRE", sub, "Status", copy), nullptr};
        }
        made.drum_track = {&field(combi, "DRUM TRACK PROG TIMBRE", "TRACK EQ", "Program Bank"),
                           &field(combi, "DRUM TRACK PROG TIMBRE", "TRACK EQ", "Program No."), nullptr,
                           &field(combi, "DRUM TRACK", "", "On/Off")};
        return made;
    }();
    return fields;
}

const RefFields& program_fields() {
    static const RefFields fields = [] {
        const params::Object& program = params::object("program");
        return RefFields{&field(program, "DRUM TRACK PROG TIMBRE", "TRACK EQ", "Program Bank"),
                         &field(program, "DRUM TRACK PROG TIMBRE", "TRACK EQ", "Program No."), nullptr,
                         &field(program, "DRUM TRACK", "", "On/Off")};
    }();
    return fields;
}

// The A-E slot a reference names, whatever its status; nothing for GM and unknown banks.
std::optional<size_t> slot_named(std::span<const uint8_t> data, const RefFields& ref) {
    const int64_t bank = ref.bank->get(data);
    const int64_t number = ref.number->get(data);
    if (bank < 0 || bank >= static_cast<int64_t>(sysex::kBanks) || number < 0 ||
        number >= static_cast<int64_t>(sysex::kPerBank))
        return std::nullopt;
    return sysex::Slot::index_of(static_cast<size_t>(bank), static_cast<size_t>(number));
}

Plays plays(std::span<const uint8_t> data, const RefFields& ref, const Library& library) {
    const std::optional<size_t> slot = slot_named(data, ref);
    if (ref.status) {
        const int64_t status = ref.status->get(data);
        if (status == kStatusOff) return {Plays::What::Off, slot};
        if (status != kStatusInt) return {Plays::What::External, std::nullopt};
    }
    if (ref.on && ref.on->get(data) == 0) return {Plays::What::Off, slot};
    if (!slot) return {ref.bank->get(data) == kGmBank ? Plays::What::GM : Plays::What::Off, std::nullopt};
    return {library.slots[*slot] ? Plays::What::Program : Plays::What::EmptySlot, slot};
}

// The slot a reference names that follows its Program. External timbres keep their bank
// and number: there they choose a sound of another instrument.
std::optional<size_t> following(std::span<const uint8_t> data, const RefFields& ref) {
    if (ref.status) {
        const int64_t status = ref.status->get(data);
        if (status != kStatusInt && status != kStatusOff) return std::nullopt;
    }
    return slot_named(data, ref);
}

bool repoint(std::span<uint8_t> data, const RefFields& ref, const Relocation& relocation) {
    const std::optional<size_t> slot = following(data, ref);
    if (!slot) return false;
    const auto moved = relocation.find(*slot);
    if (moved == relocation.end() || moved->second == *slot) return false;
    const sysex::Slot to = sysex::Slot::at(moved->second);
    ref.bank->set(data, to.bank);
    ref.number->set(data, to.number);
    return true;
}

}  // namespace

std::array<Plays, kTimbres> timbres_played(std::span<const uint8_t> combination, const Library& library) {
    std::array<Plays, kTimbres> played;
    for (size_t t = 0; t < kTimbres; t++) played[t] = plays(combination, combination_fields().timbres[t], library);
    return played;
}

Plays combination_drum_track(std::span<const uint8_t> combination, const Library& library) {
    return plays(combination, combination_fields().drum_track, library);
}

Plays program_drum_track(std::span<const uint8_t> program, const Library& library) {
    return plays(program, program_fields(), library);
}

std::vector<size_t> slots_named(std::span<const uint8_t> combination) {
    std::vector<size_t> slots;
    for (const RefFields& ref : combination_fields().timbres)
        if (const auto slot = following(combination, ref)) slots.push_back(*slot);
    if (const auto slot = following(combination, combination_fields().drum_track)) slots.push_back(*slot);
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}

std::optional<size_t> program_slot_named(std::span<const uint8_t> program) { return following(program, program_fields()); }

size_t repoint_combination(std::span<uint8_t> combination, const Relocation& relocation) {
    size_t changed = 0;
    for (const RefFields& ref : combination_fields().timbres) changed += repoint(combination, ref, relocation);
    changed += repoint(combination, combination_fields().drum_track, relocation);
    return changed;
}

size_t repoint_program(std::span<uint8_t> program, const Relocation& relocation) {
    return repoint(program, program_fields(), relocation);
}

std::vector<size_t> slots_repointed(std::span<const uint8_t> before, std::span<const uint8_t> after,
                                    bool combination) {
    std::vector<const RefFields*> refs;
    if (combination) {
        for (const RefFields& ref : combination_fields().timbres) refs.push_back(&ref);
        refs.push_back(&combination_fields().drum_track);
    } else {
        refs.push_back(&program_fields());
    }
    std::vector<size_t> slots;
    for (const RefFields* ref : refs) {
        const std::optional<size_t> now = following(after, *ref);
        if (now && now != following(before, *ref)) slots.push_back(*now);
    }
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}

std::string plays_text(const Plays& plays) {
    const auto name = [&] { return plays.slot ? sysex::Slot::at(*plays.slot).name() : std::string(); };
    switch (plays.what) {
        case Plays::What::Program: return name();
        case Plays::What::EmptySlot: return name() + " not read yet";
        case Plays::What::GM: return "GM";
        case Plays::What::External: return "external";
        case Plays::What::Off: return "off";
    }
    return {};
}

std::string plays_text(const Plays& plays, const Library& library) {
    std::string text = plays_text(plays);
    if (plays.what == Plays::What::Program && library.slots[*plays.slot]) text += " " + library.slots[*plays.slot]->name();
    return text;
}

}  // namespace library
