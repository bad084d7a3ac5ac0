// What a number field's editor may do with its values: the drag range, typed text and
// the values it may write.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "params/map.hpp"

namespace params {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// Skips leading blanks and plus signs, because from_chars accepts neither. Only the first word
// counts and it must parse whole: "+12 ms" gives 12, while "12ms", an empty text and a number too
// large for a double give nullopt.
std::optional<double> read_typed_number(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const std::string_view word = text.substr(0, std::find_if(text.begin(), text.end(), is_blank) - text.begin());
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || std::isnan(value))
        return std::nullopt;
    return value;
}

DragRange Field::drag_range(int64_t current) const {
    // The range stretches to hold a current value outside min and max, so 200 in a 0 to 127 field
    // gives 0 to 200.
    DragRange range{std::min(min, current), std::max(max, current), 0.05};
    // A span of 0 to 127 gives a speed of about 0.42; spans under 15 get the floor of 0.05.
    range.speed = std::max(static_cast<double>(range.high - range.low) / 300.0, 0.05);
    range.fine_speed = std::max(range.speed / 10.0, 0.02);
    return range;
}

int64_t Field::highest_number() const {
    // Walks down past the named values at the top and stops at min even if that has a name too.
    int64_t high = max;
    while (high > min && name_of(extra, high)) high--;
    return high;
}

int64_t Field::writable(int64_t value) const {
    // Relies on the last entry of extra holding its largest value; a value between max and that
    // entry passes unchanged.
    const int64_t top = extra.empty() ? max : std::max(max, extra.back().value);
    return std::max(min, std::min(value, top));
}

std::vector<int64_t> Field::choice_order() const {
    std::vector<int64_t> values;
    values.reserve(choices.size());
    // The choices are kept sorted by value.
    for (const ValueName& choice : choices) values.push_back(choice.value);
    return values;
}

}  // namespace params
