#include "collection/similarity.hpp"

#include <algorithm>

#include "params/map.hpp"
#include "sysex/m50.hpp"

namespace collection {

namespace {

// A field as it lies in the body: its offset counted after the name.
params::Field in_body(const params::Field& field) {
    params::Field moved = field;
    moved.off -= static_cast<uint32_t>(sysex::kNameLength);
    return moved;
}

struct VoiceFields {
    params::Field mode;
    std::vector<params::Field> first, second;  // the multisample numbers of OSC1 and OSC2
};

const VoiceFields& voice_fields() {
    static const VoiceFields fields = [] {
        VoiceFields found;
        for (const params::Field& field : params::object("program").fields) {
            if (field.name == "Oscillator Mode") found.mode = in_body(field);
            if (field.name != "Multisample No.") continue;
            if (field.section == "PCM OSC1 STORAGE") found.first.push_back(in_body(field));
            if (field.section == "PCM OSC2 STORAGE") found.second.push_back(in_body(field));
        }
        return found;
    }();
    return fields;
}

constexpr int64_t kDouble = 1;  // Oscillator Mode's value for two oscillators

}  // namespace

size_t distance(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    const size_t common = std::min(a.size(), b.size());
    size_t differing = std::max(a.size(), b.size()) - common;
    for (size_t i = 0; i < common; i++) differing += a[i] != b[i];
    return differing;
}

std::vector<uint8_t> signature(std::span<const uint8_t> body) {
    std::vector<uint8_t> bytes;
    bytes.reserve((body.size() + kSignatureBlock - 1) / kSignatureBlock);
    for (size_t at = 0; at < body.size(); at += kSignatureBlock) {
        uint32_t hash = 0x811c9dc5u;  // FNV-1a, folded to a byte
        for (uint8_t byte : body.subspan(at, std::min(kSignatureBlock, body.size() - at))) hash = (hash ^ byte) * 0x01000193u;
        bytes.push_back(static_cast<uint8_t>(hash ^ (hash >> 8) ^ (hash >> 16) ^ (hash >> 24)));
    }
    return bytes;
}

int64_t voice(uint8_t kind, std::span<const uint8_t> body) {
    if (kind != sysex::kProgramKind) return 0;
    const VoiceFields& fields = voice_fields();
    const int64_t mode = fields.mode.get(body);
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto mix = [&](int64_t value) { hash = (hash ^ static_cast<uint64_t>(value)) * 0x100000001b3ull; };
    mix(mode);
    for (const params::Field& field : fields.first) mix(field.get(body));
    if (mode == kDouble)
        for (const params::Field& field : fields.second) mix(field.get(body));
    return static_cast<int64_t>(hash);
}

std::string distance_words(size_t distance) {
    if (distance == 0) return "identical apart from the name";
    return std::to_string(distance) + (distance == 1 ? " byte differs" : " bytes differ");
}

}  // namespace collection
