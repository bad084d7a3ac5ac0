#pragma once
// Group titles and labels of the map's fields, shared by the editor page and --print.
#include <string>
#include <string_view>

#include "params/map.hpp"

namespace layout {

std::string title_case(std::string_view text);
// The title of the field's group before any page qualifies it.
std::string group_title(const params::Field& field);
std::string field_label(const params::Field& field);

}  // namespace layout
