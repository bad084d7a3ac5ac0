/*
 * Finds what a new Global would do to the link and puts it in words. link_changes reads both
 * Globals through the same map fields and picks out the harmful differences by field name;
 * describe joins that list into one phrase, in the order it is given.
 */
#include "library/global_link.hpp"

#include <algorithm>

#include "params/map.hpp"

namespace library {

namespace {

constexpr std::string_view kChannel = "MIDI Channel";
constexpr std::string_view kExclusive = "Enable Exclusive";
// A prefix, trailing space included, so one test covers the whole family of protection fields.
constexpr std::string_view kProtect = "Memory Protect ";

}  // namespace

std::vector<LinkChange> link_changes(std::span<const uint8_t> current, std::span<const uint8_t> incoming) {
    std::vector<LinkChange> changes;
    for (const params::Field& field : params::object("global").fields) {
        const int64_t now = field.get(current);
        const int64_t then = field.get(incoming);
        // System Exclusive and the protections count in one direction: switching exclusive on or a
        // protection off is not listed. A channel counts whenever it differs.
        if (field.name == kChannel && then != now) changes.push_back({LinkChange::What::Channel, field.name, then});
        else if (field.name == kExclusive && now != 0 && then == 0)
            changes.push_back({LinkChange::What::ExclusiveOff, field.name, then});
        else if (field.name.starts_with(kProtect) && now == 0 && then != 0)
            changes.push_back({LinkChange::What::ProtectOn, field.name, then});
    }
    // The channel first: the change a user is likeliest to have meant.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const LinkChange& a, const LinkChange& b) { return a.what < b.what; });
    return changes;
}

std::string describe(const std::vector<LinkChange>& changes) {
    std::string text;
    for (size_t i = 0; i < changes.size(); ++i) {
        const LinkChange& change = changes[i];
        // Three changes read "a, b and c", two "a and b". Testing i == 0 first keeps " and " off a
        // lone change; an empty list gives empty text.
        text += i == 0 ? "" : i + 1 == changes.size() ? " and " : ", ";
        switch (change.what) {
            // Channels as the M50's display and --channel count them, from 1.
            case LinkChange::What::Channel: text += "set the M50's MIDI channel to " + std::to_string(change.to + 1); break;
            case LinkChange::What::ExclusiveOff: text += "switch System Exclusive (" + std::string(change.field) + ") off"; break;
            case LinkChange::What::ProtectOn: text += "switch " + std::string(change.field) + " on"; break;
        }
    }
    return text;
}

}  // namespace library
