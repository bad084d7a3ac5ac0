#pragma once
// The library's objects of one kind at their places in the M50's memory, unpacked: what a
// restore writes back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/library.hpp"
#include "sysex/kinds.hpp"

namespace library {

struct StoredObject {
    sysex::ObjectAddress address;
    sysex::Bytes data;
    uint8_t extra = 0;  // header byte of the dump it came in
};

struct StoredObjects {
    std::vector<StoredObject> objects;  // by address
    // Places whose object came in several messages: one edit-buffer dump cannot carry it.
    std::vector<std::string> in_parts;
};

// Every stored object of a kind other than Program that the library holds at a place the
// M50 has (edit buffers are not stored objects), of the kind's length where the kind table
// gives one.
StoredObjects stored_objects(const Library& library, const sysex::ObjectKind& kind);

// The file's edit buffer of each kind the M50 takes in a known mode, the last of the kind's
// length where the file holds several, with the Program edit buffer the import found
// (`program`). By kind.
std::vector<StoredObject> edit_buffers(const Library& library, const std::optional<Program>& program);

// Every dump kept besides the Programs and Combinations in slots that stored_objects offers
// no kind and edit_buffers() does not offer, one sentence each naming its kind, place and
// why: "Combination B002 is not restored: it holds 100 bytes where a Combination has 2628."
// Kinds nobody knows, places the M50 does not have, objects in several messages, other
// lengths, edit buffers of another length or of a kind taken in no known mode.
std::vector<std::string> left_out(const Library& library);

}  // namespace library
