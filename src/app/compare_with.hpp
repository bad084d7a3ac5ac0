#pragma once
// What the central panel compares the selected Program (A) with while it compares.
#include <cstddef>

namespace app {

struct CompareWith {
    enum class Kind { Slot, EditBuffer, AsRead };
    Kind kind = Kind::AsRead;
    size_t slot = 0;  // the stored slot, for Kind::Slot

    bool operator==(const CompareWith&) const = default;
};

}  // namespace app
