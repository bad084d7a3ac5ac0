#pragma once
// The sounds nearest to one sound of the collection, found through the signatures kept per
// sound, and the SQL functions that compute those signatures inside the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "collection/sqlite.hpp"

namespace collection {

struct Near {
    int64_t sound = 0;
    size_t distance = 0;      // bytes of the data that differ, the name left out
    bool same_voice = false;  // the same oscillator mode and multisamples
    std::string name;         // the first name it was seen under
};

struct Nearest {
    std::vector<Near> sounds;  // same voice first, then nearest first, then by name
    // False when more sounds were about as near as the last one listed than were compared
    // byte for byte: the list's end is then ordered by signature.
    bool exact = true;
};

// At most this many sounds are compared byte for byte per question.
inline constexpr size_t kMostCompared = 1000;

// Up to `limit` sounds of the same kind nearest to `sound`; SQLITE_OK, SQLITE_NOTFOUND when
// the collection has no such sound, or the failure's code.
int nearest(Connection& db, int64_t sound, size_t limit, Nearest& into);

// sound_signature(body), sound_voice(kind, body) and sound_sub_category(kind, body), for the
// steps that fill what a file kept before lacks; SQLITE_OK or the failure's code.
int add_likeness_functions(Connection& db);

}  // namespace collection
