#pragma once
// A slot named on the command line: "A000" … "E127", or "EDIT" for the edit buffer.
#include <algorithm>
#include <optional>
#include <string>

#include "sysex/m50.hpp"

namespace cli {

inline bool is_edit(const std::string& text) {
    return text.size() == 4 && std::equal(text.begin(), text.end(), "EDIT", [](char a, char b) { return (a & ~0x20) == b; });
}

// The slot as Patchwell writes it ("b5" is no slot, "b005" is "B005"); nothing when it names none.
inline std::optional<std::string> normal_slot(const std::string& text) {
    if (is_edit(text)) return "EDIT";
    const auto slot = sysex::parse_slot(text);
    if (!slot) return std::nullopt;
    return sysex::slot_name(slot->bank, slot->number);
}

}  // namespace cli
