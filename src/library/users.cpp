#include "library/users.hpp"

#include "library/timbres.hpp"

namespace library {

namespace {

bool plays_slot(const Plays& plays) {
    return plays.what == Plays::What::Program || plays.what == Plays::What::EmptySlot;
}

// Adds `user` once, the users arriving in slot order.
void add(std::vector<size_t>& users, size_t user) {
    if (users.empty() || users.back() != user) users.push_back(user);
}

}  // namespace

UsersIndex::UsersIndex(const Library& library) : users_(sysex::kSlots) {
    for (size_t c = 0; c < library.combinations.size(); c++) {
        if (!library.combinations[c]) continue;
        const std::span<const uint8_t> data = library.combinations[c]->data;
        for (const Plays& timbre : timbres_played(data, library))
            if (plays_slot(timbre)) add(users_[*timbre.slot].combinations, c);
        if (const Plays drum = combination_drum_track(data, library); plays_slot(drum))
            add(users_[*drum.slot].combinations, c);
    }
    for (size_t p = 0; p < library.slots.size(); p++) {
        if (!library.slots[p]) continue;
        if (const Plays drum = program_drum_track(library.slots[p]->data, library); plays_slot(drum))
            add(users_[*drum.slot].programs, p);
    }
}

const Users& UsersIndex::of(size_t program_slot) const {
    static const Users nobody;
    return program_slot < users_.size() ? users_[program_slot] : nobody;
}

}  // namespace library
