#pragma once
// Display texts of values.
#include <cstdint>
#include <string>
#include <string_view>

#include "params/map.hpp"

namespace params {

std::string note_name(int64_t note);
std::string effect_name(int64_t type);

}  // namespace params
