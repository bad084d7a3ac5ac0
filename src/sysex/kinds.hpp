#pragma once
// The kinds of object the M50 dumps, and how each is numbered, addressed and sized: the
// one place that says so. Korg's M50 documents confirm only part of it (data/README.md,
// "What the M50 sends: object kinds", gives each fact's source); whatever a real dump
// says otherwise, the library keeps the dump as it came, so a wrong row here misnames an
// object but never loses one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sysex {

// How a dump of a kind names its object (bytes 8-10 of a stored dump or request: the
// bank, then the index's high bits 7-13 and low bits 0-6).
enum class Addressing {
    Slot,    // a bank letter and a number in the bank: "B010"
    Number,  // one number over both index bytes: "0012"
    Single,  // one object of its kind: no address worth showing
};

struct ObjectKind {
    std::string_view name;  // "Drum Kit"
    std::string_view plural;
    uint8_t kind = 0;  // byte 7 of a dump or a request
    Addressing addressing = Addressing::Single;
    size_t banks = 1;     // values of the bank byte, 0 … banks - 1 (Slot)
    size_t per_bank = 1;  // objects in a bank (Slot), or of the kind (Number)
    size_t digits = 0;    // how a number is written: 3 for "010", 4 for "0012"
    size_t size = 0;      // unpacked data bytes; 0 where no source gives them
    uint8_t second_bank = 0;  // a bank byte besides 0 that the kind's objects carry (Number); 0 for none
    std::optional<uint8_t> write_mode;  // the mode the M50 is in when it takes one into memory
};

// Mode values, confirmed by the notes of Korg's M50 MIDI Implementation.
inline constexpr uint8_t kCombiPlayMode = 0;
inline constexpr uint8_t kProgPlayMode = 2;
inline constexpr uint8_t kSequencerMode = 4;
inline constexpr uint8_t kGlobalMode = 6;

// No M50 source gives a kind number: Program = 0 is what Patchwell has always sent, and
// the others follow Korg's other workstations. Every kind number is unconfirmed.
// Banks: Program A-E = 0-4 and Combination A-D = 0-3 are confirmed; Drum Kits use bank
// 0 (INT) and 64 (USER) (confirmed), their index is taken to run 0-47 across both.
// Sizes: Program and Combination come from the parameter map; the rest are unknown.
// Write modes: Program's is what Patchwell uses; the others are inferred from the mode
// whose pages edit the kind (arpeggio patterns in Global, Drum Track patterns in Sequencer).
inline constexpr ObjectKind kProgramObject{.name = "Program", .plural = "Programs", .kind = 0,
                                           .addressing = Addressing::Slot, .banks = 5, .per_bank = 128,
                                           .digits = 3, .size = 1788, .write_mode = kProgPlayMode};
inline constexpr ObjectKind kCombinationObject{.name = "Combination", .plural = "Combinations", .kind = 1,
                                               .addressing = Addressing::Slot, .banks = 4, .per_bank = 128,
                                               .digits = 3, .size = 2628, .write_mode = kCombiPlayMode};
inline constexpr ObjectKind kGlobalObject{.name = "Global", .plural = "Globals", .kind = 2,
                                          .addressing = Addressing::Single, .write_mode = kGlobalMode};
inline constexpr ObjectKind kDrumKitObject{.name = "Drum Kit", .plural = "Drum Kits", .kind = 3,
                                           .addressing = Addressing::Number, .per_bank = 48, .digits = 2,
                                           .second_bank = 64, .write_mode = kGlobalMode};
inline constexpr ObjectKind kArpeggioPatternObject{.name = "Arpeggio Pattern", .plural = "Arpeggio Patterns",
                                                   .kind = 4, .addressing = Addressing::Number,
                                                   .per_bank = 1028, .digits = 4, .write_mode = kGlobalMode};
inline constexpr ObjectKind kDrumTrackPatternObject{.name = "Drum Track Pattern", .plural = "Drum Track Patterns",
                                                    .kind = 5, .addressing = Addressing::Number,
                                                    .per_bank = 1000, .digits = 3, .write_mode = kSequencerMode};

inline constexpr std::array<ObjectKind, 6> kObjectKinds = {kProgramObject,  kCombinationObject,
                                                           kGlobalObject,   kDrumKitObject,
                                                           kArpeggioPatternObject, kDrumTrackPatternObject};

// The row of a kind number; nothing for a kind the table does not know.
const ObjectKind* object_kind(uint8_t kind);

// Where a stored object of a kind sits, as a request or a dump gives it: the bank byte
// and the index over both index bytes.
struct ObjectAddress {
    uint8_t kind = 0;
    uint8_t bank = 0;
    size_t index = 0;

    auto operator<=>(const ObjectAddress&) const = default;
};

// Whether the M50 has an object of the kind at the bank and index: a kind addressed by
// number sits in bank 0 (Drum Kits in bank 64 too), and a kind of one object at index 0.
bool has_address(const ObjectKind& kind, uint8_t bank, size_t index);

// Every stored object of the kind, in the order a whole-instrument backup reads them.
// A kind addressed by number sits in bank 0: the split of Drum Kits between the INT
// and USER banks is unconfirmed.
std::vector<ObjectAddress> addresses_of(const ObjectKind& kind);

// An object's number as the M50 writes it for its kind: "07" for a Drum Kit, "0012" for an
// arpeggio pattern.
std::string number_text(const ObjectKind& kind, size_t index);

// "1 Global", "48 Drum Kits": a count of objects of the kind, in words.
std::string count_of(size_t count, const ObjectKind& kind);

// The object as the user knows it: "A005" for a Program, "Combination B010",
// "Drum Kit 07", "Drum Kit 07 (bank 64)", "Arpeggio Pattern 1027", "Global".
std::string place_of(const ObjectAddress& address);

// Bytes of a stored-object dump whose unpacked data is `size` bytes: 12 bytes of header,
// the data packed 7 bytes to 8, F7.
constexpr size_t stored_dump_size(size_t size) { return 12 + size + (size + 6) / 7 + 1; }

}  // namespace sysex
