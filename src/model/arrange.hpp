#pragma once
// Rearranging the stored slots: what each slot holds after Programs or Combinations are
// moved, copied, cut, pasted, dropped or swapped, always within the slots of their own
// kind. Only the plan; the model carries it out as one step.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/timbres.hpp"

namespace model {

// What one slot holds after the step.
struct Placement {
    enum class From {
        Slot,       // the Program of slot `index`, with its revert point
        CopyOf,     // a copy of the Program of slot `index`: its own revert point
        Clipboard,  // clipboard entry `index`
        Nothing,    // the slot is emptied
    };
    size_t slot = 0;
    From from = From::Nothing;
    size_t index = 0;
};

struct Plan {
    std::vector<Placement> placements;  // only the slots that change
    std::vector<size_t> chosen;         // the slots chosen afterwards, in slot order
    size_t selected = 0;                // which of them is the selection
};

// The chosen slots (in slot order) one slot up (`by` -1) or down (+1): the neighbour
// takes their old place. Nothing when one of them is already at the first or last slot.
std::optional<Plan> plan_shift(const std::vector<size_t>& chosen, size_t selected, int by);
// `count` clipboard entries into consecutive slots from `start`, across bank ends;
// nothing when they would run past the last slot.
std::optional<Plan> plan_paste(size_t start, size_t count);
// The Programs of `sources` (in slot order) into consecutive slots from `target`; moved
// ones leave their sources empty unless they are among the targets. Nothing when they
// would run past the last slot.
std::optional<Plan> plan_drop(const std::vector<size_t>& sources, size_t target, bool copy);
// The Programs of two slots change places.
Plan plan_swap(size_t from, size_t to);

// Where the plan takes each Program it moves, for the Combinations that play them to
// follow: from its slot, or for a paste from the slot it was cut from (`cut_from`, by
// clipboard entry), to the slot it lands in. Copies leave their source where it was, and
// a slot that held no Program (`holds` says) takes nobody's place.
library::Relocation relocation_of(const Plan& plan, const std::function<bool(size_t)>& holds,
                                  std::span<const std::optional<size_t>> cut_from = {});

// "1 Program", "3 Programs".
std::string programs_text(size_t count);
// The same for the kind of the slot: "3 Combinations" for a Combination slot.
std::string objects_text(size_t count, size_t slot);
// What the slots hold, by kind: "3 Programs", "2 Combinations", "3 Programs and 2 Combinations".
std::string slots_text(const std::vector<size_t>& slots);

}  // namespace model
