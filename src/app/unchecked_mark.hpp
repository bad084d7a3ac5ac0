#pragma once
// The small mark beside a parameter whose row in the map has not been checked against the
// M50 yet, with a hover text saying so: in the editor's groups and in Compare.
#include <imgui.h>

#include <string>
#include <string_view>

#include "params/map.hpp"

namespace app {

inline constexpr std::string_view kUncheckedNote =
    "Not yet checked against the M50: where this value lies in the data and what it means come from an "
    "unconfirmed reading of Korg's tables.";

// The width the mark takes, with the gap before it.
float unchecked_mark_width();

// The mark as an item at the cursor, one frame high, for a field the map marks unchecked;
// nothing otherwise. Recorded as "##unchecked <label>".
void unchecked_mark(const params::Field& field, std::string_view label);

// The hover text of a field's label: the label's own text, then the note when it is unchecked.
std::string with_unchecked_note(const params::Field& field, std::string text);

}  // namespace app
