#pragma once
// The Programs the editor holds, every other object a file or the M50 gave it, and
// reading them from files.
#include <array>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/expected.hpp"
#include "sysex/sysex.hpp"

namespace library {

// The layout of the factory set that Korg's older editor writes.
inline constexpr size_t kM50allSize = 3902758;
inline constexpr size_t kM50allPrograms = 0x19AC20;

// An object the editor holds in a slot and edits: a Program, or a Combination (same shape,
// 2628 bytes). Both kinds have their name at bytes 0-23.
struct Program {
    std::vector<uint8_t> data;  // unpacked: 1788 bytes for a Program, 2628 for a Combination
    std::string origin;         // file name, or "M50"
    uint8_t extra = 0;          // header byte of the dump it came in
    // The unused high bits of the top byte of the last 7-bit group of the dump it came in
    // (see unused_bits): nothing of the object, but kept so that it saves as it came.
    uint8_t unused_bits = 0;

    std::string name() const;
    void set_name(std::string_view text);
};

// A dump kept as it came, to be written back byte for byte: a Global, a Drum Kit, a pattern, a kind no one knows yet. Only its channel follows the save's.
struct KeptDump {
    sysex::Bytes message;
    std::string origin;
};

// Where a kept dump belongs: its kind, whether it is a stored object or an edit buffer,
// its bank and index. `part` numbers the dumps of one address that one file holds, so
// that an object sent in several messages keeps them all.
struct ObjectKey {
    uint8_t kind = 0;
    bool stored = false;
    uint8_t bank = 0;
    size_t index = 0;
    size_t part = 0;

    auto operator<=>(const ObjectKey&) const = default;
};

struct ImportSummary {
    std::optional<Program> edit_buffer;
    size_t stored = 0;  // Programs filed in slots
    size_t kept = 0;    // every other dump kept: Combinations and the rest
    // The dumps of each address seen so far in this import (part 0 only).
    std::map<ObjectKey, size_t> parts = {};
};

struct Library {
    std::vector<std::optional<Program>> slots = std::vector<std::optional<Program>>(sysex::kSlots);
    // Combinations A000 … D127, by bank and number, unpacked to be edited like Programs; a
    // Combination saved unchanged packs back to the bytes it came in.
    std::vector<std::optional<Program>> combinations =
        std::vector<std::optional<Program>>(sysex::kCombinationSlots);
    // Every other dump, in the order of its key.
    std::map<ObjectKey, KeptDump> objects;

    Program* at(size_t bank, size_t number);
    const Program* at(size_t bank, size_t number) const;
    const Program* at(sysex::Slot slot) const { return at(slot.bank, slot.number); }
    size_t occupied() const;

    // Files a dump the M50 sent: a whole Program in its slot (or as the edit buffer), a
    // whole stored Combination in its slot, anything else kept as it came.
    void absorb_dump(sysex::Dump dump, const std::string& origin, ImportSummary& summary);
    ImportSummary absorb_sysex(std::span<const uint8_t> bytes, const std::string& origin);
    common::Expected<ImportSummary> absorb_m50all(std::span<const uint8_t> bytes,
                                                  const std::string& origin);
    common::Expected<ImportSummary> load_file(const std::filesystem::path& path);
    // The factory set's layout from its first 20 bytes (the signature) and its 640 Programs.
    common::Expected<ImportSummary> absorb_m50all_parts(std::span<const uint8_t> header,
                                                        std::span<const uint8_t> programs, const std::string& origin);

    // The Combination in the slot (A000 is 0) unpacked; nothing for an empty slot.
    std::optional<sysex::Bytes> combination_data(size_t slot) const;

    // How many objects of each kind the library holds besides its Programs' slots: the
    // Combinations and every kept dump (the parts of one object count once).
    std::map<uint8_t, size_t> other_objects() const;
    // The same in words for the kinds the M50 is known to have, Programs left out, in the
    // kind table's order: "512 Combinations", "1 Global", "48 Drum Kits".
    std::vector<std::string> other_counts() const;

    // Stored-object dumps of every occupied Program slot, bank by bank; without a bank,
    // then every Combination by slot and every other kept dump by kind and address (files.cpp).
    std::vector<sysex::Bytes> messages(uint8_t channel, std::optional<uint8_t> bank) const;

private:
    bool file_in_slot(sysex::Dump& dump, const std::string& origin, ImportSummary& summary, uint8_t unused_bits = 0);
    void keep(const sysex::Dump& head, sysex::Bytes message, const std::string& origin, ImportSummary& summary);
};

// Packed data ends in a group of fewer than seven bytes when the size is no multiple of seven
// (a Program, a Combination): the top byte of that group has bits that carry nothing. These
// are those bits of a dump message whose data unpacks to `data_size` bytes.
uint8_t unused_bits(sysex::Message message, size_t data_size);
// A dump message made from unpacked data, with those bits set again.
void put_unused_bits(sysex::Bytes& message, size_t data_size, uint8_t bits);

// The last component of a path as display text, invalid UTF-8 replaced by U+FFFD.
std::string display_name(const std::filesystem::path& path);

}  // namespace library
