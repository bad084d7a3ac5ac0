#pragma once
// How many fields of each kind every object of the shipped map has: the document's tests
// and the reader's tests hold the map to the same table.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace shipped {

struct ObjectCounts {
    const char* object;
    std::optional<uint32_t> size;
    size_t fields, name, number, choice, fixed, array, effects;
};

inline constexpr ObjectCounts kObjectCounts[] = {
    {"program", 1788, 944, 1, 776, 158, 9, 0, 8},
    {"combi", 2628, 1870, 1, 1162, 706, 1, 0, 8},
    {"drumkit", std::nullopt, 31, 1, 25, 5, 0, 0, 0},
    {"global", std::nullopt, 70, 2, 35, 26, 0, 7, 0},
};

}  // namespace shipped
