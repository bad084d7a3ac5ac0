#pragma once
// The virtual M50's memory: five banks of 128 Programs and the edit buffer, and every
// other kind of object the M50 keeps (Combinations, Global, Drum Kits, patterns), each
// with an edit buffer of its own.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/expected.hpp"
#include "sysex/kinds.hpp"
#include "sysex/sysex.hpp"

namespace virtual_m50 {

struct Program {
    sysex::Bytes data;  // 1788 bytes, the name in 0-23
    uint8_t extra = 0;

    bool operator==(const Program&) const = default;
};

// Any other object: its data and the header byte its dump carries.
using Object = Program;

struct Memory {
    std::vector<Program> slots;  // by sysex::Slot::index()
    Program edit_buffer;
    // Every stored object of the other kinds, by kind and address; what a dump or a write
    // puts at an address the M50 has is kept as it came, whatever its length.
    std::map<sysex::ObjectAddress, Object> objects;
    // The edit buffer of each other kind that has one.
    std::map<uint8_t, Object> edit_buffers;
};

// How long the virtual M50 makes an object of the kind: the size Korg's documents give,
// or, where none does, a stand-in of its own (data/README.md says which are which).
size_t virtual_size(const sysex::ObjectKind& kind);

// Whether the M50 keeps the dump as an object of another kind than Program: a kind it
// has, at an address it has (edit buffers have none), of any length.
bool takes(const sysex::Dump& dump);

// Distinct, repeatable contents: "Virtual A000" … "Virtual E127" and "Virtual edit buffer",
// and every other kind's objects at every address, "Combination A000", "Drum Kit 12" and so on.
Memory generate_memory();
// The same objects at the same lengths with every byte 0: an instrument to restore into.
Memory blank_memory();
// Replaces the objects that the file's dumps hold; returns how many it took.
common::Expected<size_t> load_memory(Memory& memory, const std::string& path);
// The edit buffer as a current-object dump, then every slot as a stored-object dump, then
// every other object by kind and address.
std::optional<std::string> save_memory(const Memory& memory, const std::string& path, uint8_t channel);

}  // namespace virtual_m50
