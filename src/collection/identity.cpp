#include "collection/identity.hpp"

#include <algorithm>

#include "params/map.hpp"
#include "sysex/m50.hpp"

namespace collection {

namespace {

const params::Field& field_of(std::string_view object, std::string_view name, std::string_view section) {
    const auto& fields = params::object(object).fields;
    return *std::find_if(fields.begin(), fields.end(),
                         [&](const params::Field& f) { return f.name == name && f.section == section; });
}

const params::Field& category_field() {
    static const params::Field& field = field_of("program", "Category", "PROGRAM COMMON");
    return field;
}

}  // namespace

std::span<const uint8_t> body(std::span<const uint8_t> data) {
    return data.size() > sysex::kNameLength ? data.subspan(sysex::kNameLength) : std::span<const uint8_t>{};
}

int64_t body_hash(std::span<const uint8_t> body) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t byte : body) hash = (hash ^ byte) * 0x100000001b3ull;
    return static_cast<int64_t>(hash);
}

std::string program_name(std::span<const uint8_t> data) {
    std::string name(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(sysex::kNameLength, data.size())));
    for (char& c : name)
        if (c < 0x20 || c > 0x7E) c = ' ';
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

int64_t category(uint8_t kind, std::span<const uint8_t> data) {
    static const params::Field& combination = field_of("combi", "Category", "COMBI COMMON");
    const params::Field& field = kind == sysex::kCombinationObject.kind ? combination : category_field();
    return field.off + field.bytes <= data.size() ? field.get(data) : 0;
}

int64_t sub_category(uint8_t kind, std::span<const uint8_t> body) {
    static const params::Field& of_program = field_of("program", "Sub Category", "PROGRAM COMMON");
    static const params::Field& of_combination = field_of("combi", "Sub Category", "COMBI COMMON");
    // The field as it lies in the body: its offset counted after the name.
    params::Field field = kind == sysex::kCombinationObject.kind ? of_combination : of_program;
    field.off -= static_cast<uint32_t>(sysex::kNameLength);
    return field.off + field.bytes <= body.size() ? field.get(body) : 0;
}

int64_t categories() { return category_field().max + 1; }

std::string category_name(int64_t category) {
    const params::Field& field = category_field();
    for (const params::ValueNames names : {field.choices, field.extra})
        if (const std::string_view* name = params::name_of(names, category)) return std::string(*name);
    return "Category " + std::to_string(category);
}

}  // namespace collection
