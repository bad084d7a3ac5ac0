#include "instrument/demo.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "params/map.hpp"

namespace virtual_m50 {

namespace {

constexpr std::array<std::string_view, 16> kCharacters = {
    "Warm", "Bright", "Soft",  "Dark",   "Glassy",  "Vintage", "Airy",  "Deep",
    "Punchy", "Silky", "Hollow", "Shimmer", "Dusty", "Wide", "Velvet", "Crystal"};
constexpr std::array<std::string_view, 20> kInstruments = {
    "Pad",   "Brass", "Strings", "Piano", "E.Piano", "Organ", "Bass",  "Lead", "Bell",  "Choir",
    "Flute", "Guitar", "Synth",  "Pluck", "Keys",    "Sweep", "Drone", "Arp",  "Harp",  "Mallets"};
constexpr size_t kNames = kCharacters.size() * kInstruments.size();

constexpr std::array<std::string_view, 8> kKitStyles = {"Studio", "Rock",  "Jazz",    "Dance",
                                                        "Brush",  "Vintage", "Electro", "Percussion"};

// The pause before an answer: an M50 takes a moment to gather a Program.
constexpr int kAnswerPause_ms = 30;
// Passes that bring values sharing a byte into their ranges together.
constexpr int kPasses = 4;

// Seeds apart for each kind, so that no two objects are built alike.
constexpr uint32_t kCombinationSeeds = 0x10000;
constexpr uint32_t kGlobalSeed = 0x20000;
constexpr uint32_t kDrumKitSeeds = 0x30000;

// A timbre's Status as the map names its values.
constexpr int64_t kStatusInt = 0;
constexpr int64_t kStatusOff = 1;

struct Random {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// A documented value of the field: one of its choices, or a number in its range.
int64_t documented_value(const params::Field& field, Random& random) {
    if (field.kind == params::Kind::Choice && !field.choices.empty())
        return field.choices[random.next() % field.choices.size()].value;
    const uint64_t span = static_cast<uint64_t>(field.max - field.min) + 1;
    return field.min + static_cast<int64_t>(random.next() % span);
}

// A fixed field holds the number its text starts with ("10(fixed)").
std::optional<int64_t> fixed_value(const params::Field& field) {
    int64_t value = 0;
    const char* begin = field.text.data();
    auto [end, error] = std::from_chars(begin, begin + field.text.size(), value);
    if (error != std::errc() || end == begin) return std::nullopt;
    return value;
}

// One map object's fields as the demo fills them, sorted out once.
struct Filling {
    std::vector<const params::Field*> values;
    std::vector<std::pair<const params::Field*, int64_t>> fixed;
    std::vector<const params::Field*> texts;  // names and tables of names: spaces until named
};

Filling filling_of(std::string_view object) {
    Filling filling;
    for (const params::Field& field : params::object(object).fields) {
        if (field.is_value()) {
            filling.values.push_back(&field);
        } else if (field.kind == params::Kind::Fixed) {
            if (auto value = fixed_value(field)) filling.fixed.emplace_back(&field, *value);
        } else if (field.kind == params::Kind::Name ||
                   (field.kind == params::Kind::Array && field.text.ends_with("ASCII"))) {
            filling.texts.push_back(&field);
        }
    }
    return filling;
}

// An object of `size` bytes whose every value the map gives is a documented one; bytes
// the map leaves out stay 0.
Object documented_object(const Filling& filling, size_t size, uint32_t seed) {
    Object object;
    object.data.assign(size, 0);
    for (const params::Field* text : filling.texts)
        if (text->off < size)
            std::fill_n(object.data.begin() + text->off, std::min<size_t>(text->bytes, size - text->off), ' ');
    for (const auto& [field, value] : filling.fixed) field->set(object.data, value);
    Random random{seed * 2654435761u + 1};
    for (const params::Field* field : filling.values) field->set(object.data, documented_value(*field, random));
    for (int pass = 1; pass < kPasses; ++pass) {
        bool settled = true;
        for (const params::Field* field : filling.values)
            if (!field->documented(field->get(object.data))) {
                field->set(object.data, documented_value(*field, random));
                settled = false;
            }
        if (settled) break;
    }
    return object;
}

void name(Object& object, std::string_view name) {
    std::fill_n(object.data.begin(), sysex::kNameLength, ' ');
    std::copy_n(name.begin(), std::min(name.size(), sysex::kNameLength), object.data.begin());
}

const params::Field& field(const params::Object& object, std::string_view section, std::string_view name,
                           uint32_t copy = 0) {
    for (const params::Field& f : object.fields)
        if (f.section == section && f.name == name && f.copy.value_or(0) == copy) return f;
    // The map is compiled into the program: a missing row is a fault of the build.
    throw std::logic_error("the parameter map has no " + std::string(section) + " " + std::string(name));
}

// The fields through which a Combination's timbres and drum track play Programs.
struct Timbre {
    const params::Field *status, *bank, *number, *channel;
    const params::Field *key_top, *key_bottom, *velocity_top, *velocity_bottom;
};
struct Playing {
    std::array<Timbre, 16> timbres;  // the M50's 16
    const params::Field *drum_bank, *drum_number;
    int64_t global_channel;  // the MIDI Channel value named "Gch"
};

Playing playing() {
    const params::Object& combi = params::object("combi");
    Playing made{};
    for (uint32_t t = 0; t < made.timbres.size(); ++t) {
        const auto at = [&](std::string_view name) { return &field(combi, "TIMBRE", name, t); };
        made.timbres[t] = {at("Status"),           at("Program Bank"),      at("Program No."),
                           at("MIDI Channel"),     at("Key Zone Top"),      at("Key Zone Bottom"),
                           at("Velocity Zone Top"), at("Velocity Zone Bottom")};
    }
    made.drum_bank = &field(combi, "DRUM TRACK PROG TIMBRE", "Program Bank");
    made.drum_number = &field(combi, "DRUM TRACK PROG TIMBRE", "Program No.");
    made.global_channel = made.timbres[0].channel->max;
    for (const params::ValueName& named : made.timbres[0].channel->extra)
        if (named.text == "Gch") made.global_channel = named.value;
    return made;
}

// The map's objects as the demo fills them, and the Combination's timbre fields.
struct Maps {
    Filling program = filling_of("program");
    Filling combi = filling_of("combi");
    Filling global = filling_of("global");
    Filling drumkit = filling_of("drumkit");
    Playing plays = playing();
};

const Maps& maps() {
    static const Maps made;
    return made;
}

Program generated(const std::string& name_text, uint32_t seed) {
    Program program = documented_object(maps().program, sysex::kProgramSize, seed);
    name(program, name_text);
    return program;
}

// Orders two fields' values low to high, as a zone's bottom and top.
void ordered(std::span<uint8_t> data, const params::Field& low, const params::Field& high) {
    const int64_t a = low.get(data), b = high.get(data);
    if (a > b) {
        low.set(data, b);
        high.set(data, a);
    }
}

// A Combination of the demo's own Programs: a few timbres INT, each on the global channel
// and in a key and velocity zone that sounds, the rest Off; every timbre and the drum
// track name one of the 640 Programs the demo holds.
Object combination(std::string_view name_text, uint32_t seed) {
    Object combination = documented_object(maps().combi, sysex::kCombinationObject.size, seed);
    name(combination, name_text);
    const Playing& plays = maps().plays;
    Random random{seed * 2246822519u + 7};
    const size_t sounding = 2 + random.next() % 7;
    std::span<uint8_t> data = combination.data;
    for (size_t t = 0; t < plays.timbres.size(); ++t) {
        const Timbre& timbre = plays.timbres[t];
        timbre.status->set(data, t < sounding ? kStatusInt : kStatusOff);
        timbre.bank->set(data, random.next() % sysex::kBanks);
        timbre.number->set(data, random.next() % sysex::kPerBank);
        if (t >= sounding) continue;
        timbre.channel->set(data, plays.global_channel);
        ordered(data, *timbre.key_bottom, *timbre.key_top);
        ordered(data, *timbre.velocity_bottom, *timbre.velocity_top);
    }
    plays.drum_bank->set(data, random.next() % sysex::kBanks);
    plays.drum_number->set(data, random.next() % sysex::kPerBank);
    return combination;
}

// A Global that leaves the link open, so that a backup of the demo restored into an M50
// cuts nothing off: System Exclusive taken, nothing protected, channel 1. Its category
// names stay blank, so the window keeps showing the factory names.
Object global() {
    Object global = documented_object(maps().global, virtual_size(sysex::kGlobalObject), kGlobalSeed);
    for (const params::Field* field : maps().global.values) {
        if (field->name == "Enable Exclusive") field->set(global.data, 1);
        else if (field->name.starts_with("Memory Protect ")) field->set(global.data, 0);
        else if (field->name == "MIDI Channel") field->set(global.data, 0);
    }
    return global;
}

std::string kit_name(size_t index) {
    std::string name = std::string(kKitStyles[index % kKitStyles.size()]) + " Kit";
    if (const size_t round = index / kKitStyles.size(); round > 0) name += " " + std::to_string(round + 1);
    return name;
}

// A Drum Kit: the map gives its name and one key's settings, which are filled like any
// value; the rest of it is not known and stays 0.
Object drum_kit(size_t index) {
    Object kit = documented_object(maps().drumkit, virtual_size(sysex::kDrumKitObject),
                                   kDrumKitSeeds + static_cast<uint32_t>(index));
    name(kit, kit_name(index));
    return kit;
}

// The object of another kind than Program at an address a whole backup reads. The lengths
// of the Global, the Drum Kits and the patterns are not known: these are the virtual M50's
// stand-ins (virtual_size), not the M50's. What a pattern holds is not known either: the
// demo's are blank.
Object other_object(const sysex::ObjectAddress& address) {
    const sysex::ObjectKind& kind = *sysex::object_kind(address.kind);
    if (kind.kind == sysex::kCombinationObject.kind)
        return combination(sysex::place_of(address),
                           kCombinationSeeds + static_cast<uint32_t>(address.bank * kind.per_bank + address.index));
    if (kind.kind == sysex::kGlobalObject.kind) return global();
    if (kind.kind == sysex::kDrumKitObject.kind) return drum_kit(address.index);
    return Object{sysex::Bytes(virtual_size(kind), 0), 0};
}

}  // namespace

std::string sound_name(size_t slot) {
    const size_t kind = slot % kNames;
    const size_t instrument = kind % kInstruments.size();
    // Steps of 5 through the 16 characters, so neighbouring slots differ in both words.
    const size_t character = (kind / kInstruments.size() * 5 + instrument) % kCharacters.size();
    std::string name = std::string(kCharacters[character]) + " " + std::string(kInstruments[instrument]);
    if (const size_t round = slot / kNames; round > 0) name += " " + std::to_string(round + 1);
    return name;
}

Memory demo_memory() {
    Memory memory;
    memory.slots.reserve(sysex::kSlots);
    for (size_t slot = 0; slot < sysex::kSlots; ++slot)
        memory.slots.push_back(generated(sound_name(slot), static_cast<uint32_t>(slot + 1)));
    memory.edit_buffer = generated("Init Program", sysex::kSlots + 1);
    for (const sysex::ObjectKind& kind : sysex::kObjectKinds) {
        if (kind.kind == sysex::kProgramKind) continue;
        for (const sysex::ObjectAddress& address : sysex::addresses_of(kind))
            memory.objects.emplace(address, other_object(address));
        // Each kind's edit buffer: a Combination of its own, the rest as the first object.
        memory.edit_buffers[kind.kind] =
            kind.kind == sysex::kCombinationObject.kind
                ? combination("Init Combination", kCombinationSeeds + sysex::kCombinationSlots)
                : memory.objects.at(sysex::addresses_of(kind).front());
    }
    return memory;
}

Instrument demo_instrument() {
    Options options;
    options.name = "Demo";
    options.any_channel = true;
    options.latency_ms = kAnswerPause_ms;
    return Instrument{options, demo_memory()};
}

}  // namespace virtual_m50
