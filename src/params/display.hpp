#pragma once
// Display texts of values.
#include <cstdint>
#include <string>
#include <string_view>

#include "params/map.hpp"

namespace params {

std::string note_name(int64_t note);
std::string effect_name(int64_t type);
// A pan shown as the M50 writes it: L001 … L063, C064, R065 … R127.
bool shows_pan(const Field& field);

}  // namespace params
