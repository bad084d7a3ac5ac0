#include "library/check.hpp"

#include "library/library.hpp"
#include "params/map.hpp"

namespace library {

std::vector<const params::Field*> value_fields(const params::Object& object) {
    std::vector<const params::Field*> fields;
    for (const auto& field : object.fields)
        if (field.is_value()) fields.push_back(&field);
    return fields;
}

CheckCounts count_values(const Library& library) {
    return count_values(library, value_fields(params::object("program")));
}

namespace {

CheckCounts count(std::span<const params::Field* const> fields, std::span<const std::span<const uint8_t>> objects) {
    return CheckCounts{fields.size() * objects.size(), params::count_undocumented(fields, objects)};
}

}  // namespace

CheckCounts count_values(const Library& library, std::span<const params::Field* const> fields) {
    std::vector<std::span<const uint8_t>> programs;
    for (const auto& slot : library.slots)
        if (slot) programs.emplace_back(slot->data);
    return count(fields, programs);
}

CheckCounts count_combination_values(const Library& library) {
    std::vector<std::span<const uint8_t>> combinations;
    for (const auto& slot : library.combinations)
        if (slot) combinations.emplace_back(slot->data);
    return count(value_fields(params::object("combi")), combinations);
}

}  // namespace library
