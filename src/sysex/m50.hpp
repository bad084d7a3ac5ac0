#pragma once
// What the M50 is: its model ID, its Program memory and the names of its slots.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sysex {

inline constexpr uint8_t kKorg = 0x42;
// Bytes 3-5 of every M50 message, after the manufacturer and the channel byte.
inline constexpr std::array<uint8_t, 3> kModelId = {0x00, 0x01, 0x05};

inline constexpr size_t kBanks = 5;
inline constexpr size_t kPerBank = 128;
inline constexpr size_t kSlots = kBanks * kPerBank;
inline constexpr uint8_t kProgramKind = 0;
inline constexpr size_t kProgramSize = 1788;  // unpacked data bytes of one Program
inline constexpr size_t kNameLength = 24;     // the name is the first bytes of the data
// A stored-object Program dump: 12 bytes of header, the data packed 7 bytes to 8, F7.
inline constexpr size_t kStoredProgramDumpSize = 12 + kProgramSize + (kProgramSize + 6) / 7 + 1;

struct Slot {
    uint8_t bank = 0;
    uint8_t number = 0;
};

// 'A' … 'E'.
char bank_letter(size_t bank);
// "A000" … "E127".
std::string slot_name(size_t bank, size_t number);
// The bank of a letter A-E, either case.
std::optional<uint8_t> parse_bank(std::string_view letter);
// The slot of a name such as "C005", the letter in either case.
std::optional<Slot> parse_slot(std::string_view name);

}  // namespace sysex
