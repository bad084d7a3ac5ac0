#pragma once
// What the shipped map holds for each object: its size and how many fields of each kind.
#include <cstddef>
#include <cstdint>
#include <optional>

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
