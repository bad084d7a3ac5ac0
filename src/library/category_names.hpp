#pragma once
// The names an M50 gives its Program categories and sub-categories. The instrument keeps
// them in its Global settings, where the user may rename them, so they are read from a
// Global dump rather than from a list of Patchwell's own.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/library.hpp"
#include "params/map.hpp"

namespace library {

struct CategoryNames {
    std::vector<std::string> categories;         // 18
    std::vector<std::vector<std::string>> subs;  // 8 for each category
};

// From a Global's unpacked data; nothing when it is too short to hold them.
std::optional<CategoryNames> program_category_names(std::span<const uint8_t> global);
// From the first Global the library keeps; nothing when it keeps none.
std::optional<CategoryNames> program_category_names(const Library& library);

// The names a new M50 gives its 18 Program categories, value 0 first (see data/README.md).
const std::vector<std::string>& factory_program_categories();
// The Program categories by name: the M50's own from the first Global the library keeps,
// the factory name for any it leaves blank or when the library keeps none.
std::vector<std::string> program_categories(const Library& library);

// The Program sub-categories by name, 8 for each of the 18 categories: the M50's own from the
// first Global the library keeps, a neutral "Sub 1" … "Sub 8" for any it leaves blank or when
// the library keeps none (Korg's factory names are not known here; see data/README.md).
std::vector<std::vector<std::string>> program_sub_categories(const Library& library);

// The names of a Program field's values, value 0 first: the categories for "Category", the
// sub-categories of the Program's category for "Sub Category"; empty for any other field.
std::vector<std::string> category_value_names(const CategoryNames& names, const params::Field& field,
                                              std::span<const uint8_t> program);

}  // namespace library
