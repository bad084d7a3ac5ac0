#include "library/with_programs.hpp"

#include <vector>

#include "library/timbres.hpp"

namespace library {

Library with_programs(const Library& library, std::span<const size_t> combinations) {
    Library chosen;
    std::vector<size_t> wanted;
    for (size_t c : combinations) {
        if (c >= library.combinations.size() || !library.combinations[c]) continue;
        chosen.combinations[c] = library.combinations[c];
        for (size_t slot : slots_named(library.combinations[c]->data)) wanted.push_back(slot);
    }
    // A Program brought along may play another on its drum track: that one comes too.
    while (!wanted.empty()) {
        const size_t slot = wanted.back();
        wanted.pop_back();
        if (chosen.slots[slot] || !library.slots[slot]) continue;
        chosen.slots[slot] = library.slots[slot];
        if (const auto next = program_slot_named(library.slots[slot]->data)) wanted.push_back(*next);
    }
    return chosen;
}

}  // namespace library
