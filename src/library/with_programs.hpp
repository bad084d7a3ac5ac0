#pragma once
// Combinations together with the Programs they play, to travel as one file.
#include <cstddef>
#include <span>

#include "library/library.hpp"

namespace library {

// The chosen Combinations (slots, A000 is 0) in their slots, with every Program they name
// (timbres and drum track, off timbres too) in its slot, and every Program those Programs'
// drum tracks name: what "Export with Programs" saves. Slots the library holds nothing in
// stay empty.
Library with_programs(const Library& library, std::span<const size_t> combinations);

}  // namespace library
