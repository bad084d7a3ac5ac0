#include "library/category_names.hpp"

#include <algorithm>

#include "sysex/kinds.hpp"
#include "sysex/sysex.hpp"

namespace library {

namespace {

constexpr size_t kNameLength = 24;
constexpr size_t kCategories = 18;
constexpr size_t kSubsEach = 8;

const params::Field* field_named(std::string_view object, std::string_view name) {
    for (const params::Field& field : params::object(object).fields)
        if (field.name == name) return &field;
    return nullptr;
}

// A name of 24 ASCII characters, its padding dropped; anything unprintable shows as "?".
std::string name_at(std::span<const uint8_t> bytes) {
    std::string name;
    for (uint8_t c : bytes) name += c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : c == 0 ? ' ' : '?';
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

}  // namespace

std::optional<CategoryNames> program_category_names(std::span<const uint8_t> global) {
    const params::Field* categories = field_named("global", "Program Category Names");
    const params::Field* subs = field_named("global", "Program Sub Category Names");
    if (!categories || !subs || global.size() < std::max(categories->off + categories->bytes, subs->off + subs->bytes))
        return std::nullopt;
    CategoryNames names;
    for (size_t c = 0; c < kCategories; c++) {
        names.categories.push_back(name_at(global.subspan(categories->off + c * kNameLength, kNameLength)));
        std::vector<std::string>& of_category = names.subs.emplace_back();
        for (size_t s = 0; s < kSubsEach; s++)
            of_category.push_back(
                name_at(global.subspan(subs->off + (c * kSubsEach + s) * kNameLength, kNameLength)));
    }
    return names;
}

std::optional<CategoryNames> program_category_names(const Library& library) {
    for (const auto& [key, kept] : library.objects) {
        if (key.kind != sysex::kGlobalObject.kind || key.part != 0) continue;
        if (std::optional<sysex::Dump> dump = sysex::parse(kept.message))
            if (std::optional<CategoryNames> names = program_category_names(dump->data)) return names;
    }
    return std::nullopt;
}

const std::vector<std::string>& factory_program_categories() {
    static const std::vector<std::string> names = {
        "Keyboard",   "Organ",      "Bell/Mallet", "Strings",      "Vocal/Airy", "Brass",
        "Woodwind/Reed", "Guitar/Plucked", "Bass",  "Slow Synth",   "Fast Synth", "Lead Synth",
        "Motion Synth", "SE",       "Hit/Arpg",    "Drums",        "User 16",    "User 17",
    };
    return names;
}

std::vector<std::string> program_categories(const Library& library) {
    std::vector<std::string> names = factory_program_categories();
    if (const std::optional<CategoryNames> own = program_category_names(library))
        for (size_t c = 0; c < std::min(names.size(), own->categories.size()); c++)
            if (!own->categories[c].empty()) names[c] = own->categories[c];
    return names;
}

std::vector<std::vector<std::string>> program_sub_categories(const Library& library) {
    const std::optional<CategoryNames> own = program_category_names(library);
    std::vector<std::vector<std::string>> names(kCategories);
    for (size_t c = 0; c < kCategories; c++)
        for (size_t s = 0; s < kSubsEach; s++) {
            const bool named = own && c < own->subs.size() && s < own->subs[c].size() && !own->subs[c][s].empty();
            names[c].push_back(named ? own->subs[c][s] : "Sub " + std::to_string(s + 1));
        }
    return names;
}

std::vector<std::string> category_value_names(const CategoryNames& names, const params::Field& field,
                                              std::span<const uint8_t> program) {
    if (field.section != "PROGRAM COMMON") return {};
    if (field.name == "Category") return names.categories;
    if (field.name != "Sub Category") return {};
    const params::Field* category = field_named("program", "Category");
    const int64_t chosen = category ? category->get(program) : -1;
    if (chosen < 0 || static_cast<size_t>(chosen) >= names.subs.size()) return {};
    return names.subs[static_cast<size_t>(chosen)];
}

}  // namespace library
