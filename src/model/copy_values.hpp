#pragma once
// Values carried from one Program into another: B's values of a comparison, and a
// group's values pasted into the same group of another Program or into the other
// oscillator's twin of it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/editor_layout.hpp"
#include "library/compare.hpp"
#include "params/map.hpp"

namespace model {

struct FieldValue {
    const params::Field* field = nullptr;
    int64_t value = 0;
    bool operator==(const FieldValue&) const = default;
};

// The data with these values set; every other bit stays as it was.
std::vector<uint8_t> with_values(std::span<const uint8_t> data, std::span<const FieldValue> values);

// B's values of these rows of a comparison.
std::vector<FieldValue> b_values(std::span<const library::ValueDifference* const> rows);

// A group's values as they were copied.
struct GroupValues {
    std::string title;  // "OSC 1 · FILTER EG"
    std::string from;   // where the Program was: "A005", "edit buffer"
    std::vector<FieldValue> values;  // the group's fields, in its order
};

GroupValues copy_group(const layout::ParamGroup& group, std::span<const uint8_t> data, std::string from);

// Two fields read the same values alike: same kind, width, range, sign and named values.
bool same_range(const params::Field& a, const params::Field& b);

// The row of the editor a field repeats, from the map: OSC 2's fields repeat OSC 1's, each
// other field is its own row.
const params::Field* row_of(const params::Field* field);

// The copied values fit the group when it holds the same rows (the group they came from, or
// its twin on the other oscillator) in the same order, each reading its value alike.
bool fits(const GroupValues& copied, const layout::ParamGroup& group);

// The copied values as values of the group's own fields; nothing when they do not fit.
std::optional<std::vector<FieldValue>> paste_into(const GroupValues& copied, const layout::ParamGroup& group);

// Step names: "Copy OSC 1 · FILTER values from B005 (A000)", "Copy OSC 1 · FILTER Cutoff from
// the edit buffer (A000)", "Paste OSC 1 · AMP EG values from A005 into OSC 2 · AMP EG (A000)".
std::string copy_step_name(std::string_view what, std::string_view from, std::string_view to);
std::string paste_step_name(const GroupValues& copied, const layout::ParamGroup& group, std::string_view to);

}  // namespace model
