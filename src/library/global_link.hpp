#pragma once
// What writing a Global over the M50's own would change that could cut Patchwell off from
// the instrument half-way: the channel it answers on, whether it takes System Exclusive at
// all, and whether it refuses writes. Read through the parameter map's "global" fields.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace library {

struct LinkChange {
    enum class What { Channel, ExclusiveOff, ProtectOn };
    What what = What::Channel;
    std::string_view field;  // the map's field: "MIDI Channel", "Memory Protect Program"
    int64_t to = 0;          // the value the incoming Global holds
};

// The changes from the Global the M50 holds now to the one that would be written, the
// channel first, then System Exclusive, then the protections in the map's order; none when
// writing it keeps the link as it is.
std::vector<LinkChange> link_changes(std::span<const uint8_t> current, std::span<const uint8_t> incoming);

// The changes in words, to follow "it would": "set the M50's MIDI channel to 5 and switch
// Memory Protect Program on".
std::string describe(const std::vector<LinkChange>& changes);

}  // namespace library
