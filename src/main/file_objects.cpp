#include "main/file_objects.hpp"

#include <algorithm>

#include "sysex/m50.hpp"

namespace cli {

bool is_edit(const std::string& text) {
    return text.size() == 4 &&
           std::equal(text.begin(), text.end(), "EDIT", [](char a, char b) { return (a & ~0x20) == b; });
}

bool is_combination(const std::string& slot) { return sysex::parse_combination_slot(slot).has_value(); }

std::string name_of(const FileObject& object) {
    // A Combination's name is where a Program's is, in its first 24 bytes.
    return library::Program{object.data, {}, 0}.name();
}

std::string kind_in(const std::string& slot) { return is_combination(slot) ? "Combination" : "Program"; }

std::optional<std::string> normal_slot(const std::string& text) {
    if (is_edit(text)) return "EDIT";
    if (const auto slot = sysex::parse_slot(text)) return sysex::slot_name(slot->bank, slot->number);
    if (const auto slot = sysex::parse_combination_slot(text))
        return sysex::combination_slot_name(slot->bank, slot->number);
    return std::nullopt;
}

std::vector<FileObject> objects_in(const library::Library& library, const std::optional<library::Program>& edit_buffer) {
    std::vector<FileObject> objects;
    const params::Object& program = params::object("program");
    for (size_t bank = 0; bank < sysex::kBanks; bank++)
        for (size_t number = 0; number < sysex::kPerBank; number++)
            if (const library::Program* found = library.at(bank, number))
                objects.push_back({sysex::slot_name(bank, number), sysex::Slot::index_of(bank, number), &program,
                                   found->data});
    if (edit_buffer) objects.push_back({"EDIT", sysex::kSlots, &program, edit_buffer->data});
    const params::Object& combination = params::object("combi");
    for (size_t slot = 0; slot < library.combinations.size(); ++slot) {
        auto data = library.combination_data(slot);
        if (!data) continue;
        const sysex::Slot place = sysex::Slot::at(slot);
        objects.push_back({sysex::combination_slot_name(place.bank, place.number), sysex::kSlots + 1 + slot,
                           &combination, std::move(*data)});
    }
    return objects;
}

}  // namespace cli
