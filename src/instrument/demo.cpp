#include "instrument/demo.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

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

// The pause before an answer: an M50 takes a moment to gather a Program.
constexpr int kAnswerPause_ms = 30;
// Passes that bring values sharing a byte into their ranges together.
constexpr int kPasses = 4;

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

Program generated(const std::string& name, uint32_t seed) {
    Program program;
    program.data.assign(sysex::kProgramSize, 0);
    Random random{seed * 2654435761u + 1};
    const params::Object& object = params::object("program");
    for (int pass = 0; pass < kPasses; ++pass) {
        for (const params::Field& field : object.fields) {
            if (field.kind == params::Kind::Fixed) {
                if (auto value = fixed_value(field)) field.set(program.data, *value);
            } else if (field.is_value() && (pass == 0 || !field.documented(field.get(program.data)))) {
                field.set(program.data, documented_value(field, random));
            }
        }
    }
    std::fill_n(program.data.begin(), sysex::kNameLength, ' ');
    std::copy_n(name.begin(), std::min(name.size(), sysex::kNameLength), program.data.begin());
    return program;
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
    // Combinations too, so that their list can be tried: the virtual instrument's,
    // "Combination A000" … "Combination D127".
    Memory virtual_memory = generate_memory();
    for (auto& [address, object] : virtual_memory.objects)
        if (address.kind == sysex::kCombinationObject.kind) memory.objects.emplace(address, std::move(object));
    memory.edit_buffers[sysex::kCombinationObject.kind] =
        std::move(virtual_memory.edit_buffers[sysex::kCombinationObject.kind]);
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
