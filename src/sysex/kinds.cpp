#include "sysex/kinds.hpp"

#include "sysex/m50.hpp"

namespace sysex {

const ObjectKind* object_kind(uint8_t kind) {
    for (const ObjectKind& row : kObjectKinds)
        if (row.kind == kind) return &row;
    return nullptr;
}

bool has_address(const ObjectKind& kind, uint8_t bank, size_t index) {
    switch (kind.addressing) {
        case Addressing::Slot: return bank < kind.banks && index < kind.per_bank;
        case Addressing::Number:
            return (bank == 0 || (kind.second_bank != 0 && bank == kind.second_bank)) && index < kind.per_bank;
        case Addressing::Single: return bank == 0 && index == 0;
    }
    return false;
}

std::vector<ObjectAddress> addresses_of(const ObjectKind& kind) {
    std::vector<ObjectAddress> addresses;
    const size_t banks = kind.addressing == Addressing::Slot ? kind.banks : 1;
    const size_t per_bank = kind.addressing == Addressing::Single ? 1 : kind.per_bank;
    addresses.reserve(banks * per_bank);
    for (size_t bank = 0; bank < banks; ++bank)
        for (size_t index = 0; index < per_bank; ++index)
            addresses.push_back({kind.kind, static_cast<uint8_t>(bank), index});
    return addresses;
}

std::string number_text(const ObjectKind& kind, size_t index) {
    std::string number = std::to_string(index);
    if (number.size() < kind.digits) number.insert(0, kind.digits - number.size(), '0');
    return number;
}

std::string count_of(size_t count, const ObjectKind& kind) {
    return std::to_string(count) + " " + std::string(count == 1 ? kind.name : kind.plural);
}

std::string place_of(const ObjectAddress& address) {
    const ObjectKind* kind = object_kind(address.kind);
    if (!kind) return "object of kind " + std::to_string(address.kind) + " bank " + std::to_string(address.bank) +
                      " number " + std::to_string(address.index);
    const std::string name(kind->name);
    switch (kind->addressing) {
        case Addressing::Single: return name;
        case Addressing::Number:
            return name + " " + number_text(*kind, address.index) +
                   (address.bank ? " (bank " + std::to_string(address.bank) + ")" : std::string());
        case Addressing::Slot: {
            const std::string slot = slot_name(address.bank, address.index);
            return address.kind == kProgramKind ? slot : name + " " + slot;
        }
    }
    return name;
}

}  // namespace sysex
