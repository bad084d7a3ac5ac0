#pragma once
// Display texts of values, group titles and labels.
#include <cstdint>
#include <string>
#include <string_view>

#include "params/map.hpp"

namespace params {

std::string note_name(int64_t note);
std::string effect_name(int64_t type);
std::string title_case(std::string_view text);
std::string group_title(const Field& field);
std::string field_label(const Field& field);

}  // namespace params
