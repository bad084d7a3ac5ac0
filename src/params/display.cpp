#include "params/display.hpp"

#include <algorithm>
#include <charconv>

namespace params {

namespace {

constexpr const char* kNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// x with exactly `decimals` digits after the point, correctly rounded.
std::string fixed(double x, uint32_t decimals) {
    // Beyond this no double has digits left to show.
    const int precision = static_cast<int>(std::min<uint32_t>(decimals, 400));
    std::string text(precision + 320, '\0');
    auto result = std::to_chars(text.data(), text.data() + text.size(), x, std::chars_format::fixed, precision);
    text.resize(result.ptr - text.data());
    return text;
}

const std::string* entry(const std::map<std::string, std::string>& names, const std::string& key) {
    auto found = names.find(key);
    return found == names.end() ? nullptr : &found->second;
}

}  // namespace

std::string Field::format(int64_t value) const {
    const std::string key = decimal(value);
    if (auto name = entry(choices, key)) return *name;
    if (auto name = entry(extra, key)) return *name;
    if (!documented(value)) return key + " (undocumented)";
    if (value == min && zero) return *zero;
    if (show) {
        if (*show == "note" && value >= 0) return note_name(value);
        if (*show == "effect") return effect_name(value);
        if (*show == "labels" && ends.size() == 2) {
            if (value == min) return ends[0];
            if (value == max) return ends[1];
        }
    }
    if (shown.size() == 2 && min < max) {
        // In doubles throughout, so extreme stored values cannot overflow.
        const double x = shown[0] + ((static_cast<double>(value) - static_cast<double>(min)) /
                                     (static_cast<double>(max) - static_cast<double>(min))) *
                                        (shown[1] - shown[0]);
        std::string text = fixed(x, decimals);
        if (x > 0 && shown[0] < 0) text.insert(0, "+");
        if (!unit.empty()) text += " " + unit;
        return text;
    }
    if (value > 0 && is_signed) return "+" + key;
    return key;
}

std::string note_name(int64_t note) {
    int64_t octave = note / 12;
    int64_t index = note % 12;
    if (index < 0) {
        index += 12;
        octave -= 1;
    }
    return kNoteNames[index] + decimal(octave - 1);
}

std::string effect_name(int64_t type) {
    // Zero-padded to three characters, a minus sign counting as one.
    std::string number = decimal(type);
    const size_t sign = type < 0 ? 1 : 0;
    if (number.size() < 3) number.insert(sign, 3 - number.size(), '0');
    if (auto name = entry(map().effect_names, decimal(type))) return number + " " + *name;
    return number;
}

}  // namespace params
