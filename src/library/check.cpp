#include "library/check.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "library/library.hpp"
#include "params/map.hpp"

namespace library {

namespace {

// The number a key of "choices" or "extra" stands for; a key that is not the plain
// decimal text of a number (such as "07") is met by no value.
std::optional<int64_t> key_number(const std::string& key) {
    int64_t number = 0;
    const auto [end, fault] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (fault != std::errc() || end != key.data() + key.size() || params::decimal(number) != key)
        return std::nullopt;
    return number;
}

// Field::documented with the keys read once as numbers: the check asks it for every
// value of every Program, and text keys would make each answer a string search.
struct DocumentedValues {
    bool everything = false;
    bool ranged = false;
    int64_t min = 0;
    int64_t max = 0;
    std::vector<int64_t> listed;  // sorted

    explicit DocumentedValues(const params::Field& field) {
        const bool choice = field.kind == "choice";
        ranged = field.kind == "number";
        everything = !choice && !ranged;
        min = field.min;
        max = field.max;
        for (const auto& [key, text] : choice ? field.choices : field.extra)
            if (const auto number = key_number(key)) listed.push_back(*number);
        std::sort(listed.begin(), listed.end());
    }

    bool contains(int64_t value) const {
        return everything || (ranged && min <= value && value <= max) ||
               std::binary_search(listed.begin(), listed.end(), value);
    }
};

}  // namespace

std::vector<const params::Field*> value_fields(const params::Object& object) {
    std::vector<const params::Field*> fields;
    for (const auto& field : object.fields)
        if (field.is_value()) fields.push_back(&field);
    return fields;
}

CheckCounts count_values(const Library& library) {
    return count_values(library, value_fields(params::object("program")));
}

CheckCounts count_values(const Library& library, std::span<const params::Field* const> fields) {
    std::vector<const Program*> programs;
    for (const auto& slot : library.slots)
        if (slot) programs.push_back(&*slot);
    CheckCounts counts;
    for (const params::Field* field : fields) {
        const DocumentedValues documented(*field);
        for (const Program* program : programs)
            if (!documented.contains(field->get(program->data))) counts.outside++;
        counts.checked += programs.size();
    }
    return counts;
}

}  // namespace library
