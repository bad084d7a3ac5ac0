#pragma once
// What makes two Programs (or two Combinations) the same sound: their data with the name left out.
#include <cstdint>
#include <span>
#include <string>

namespace collection {

// The data after the name: 1,764 of a Program's 1,788 bytes.
std::span<const uint8_t> body(std::span<const uint8_t> data);
// A 64-bit hash of the body (FNV-1a) to find a sound before its bytes are compared.
int64_t body_hash(std::span<const uint8_t> body);
// The name as shown: printable ASCII, trailing spaces dropped.
std::string program_name(std::span<const uint8_t> data);
// The Category field of a Program, or of a Combination (kinds as sysex/kinds.hpp numbers them).
int64_t category(uint8_t kind, std::span<const uint8_t> data);
// The Sub Category field of a Program's or a Combination's body (the data after the name).
int64_t sub_category(uint8_t kind, std::span<const uint8_t> body);
// How many values the Category field has (0 … categories() - 1).
int64_t categories();
// A category's name from the parameter map, or "Category N" while the map names none.
std::string category_name(int64_t category);

}  // namespace collection
