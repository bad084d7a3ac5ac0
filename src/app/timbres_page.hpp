#pragma once
// The Timbres page of a Combination: its 16 timbres as a table, each with what it plays, its
// channel, volume, pan and transpose, and its key and velocity zones as bars over a
// keyboard, so that splits and layers show at a glance.
#include <cstdint>
#include <span>
#include <vector>

#include "app/group_panel.hpp"
#include "library/library.hpp"

namespace app {

// Draws the table at the cursor across the width there is. Each value a widget writes into
// `combi` (the page's working copy of the Combination's bytes) is added to `edits`.
void timbres_table(std::span<uint8_t> combi, const library::Library& library, std::vector<FieldEdit>& edits);

}  // namespace app
