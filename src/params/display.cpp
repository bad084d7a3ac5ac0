#include "params/display.hpp"

#include <algorithm>
#include <cctype>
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

// Units as musicians write them; the map keeps Korg's spelling.
std::string_view unit_as_written(std::string_view unit) {
    return unit == "db" ? "dB" : unit;
}

// An end label as a musician writes it: "100[Hz]" as "100 Hz", "10.0k[Hz]" as "10.0 kHz",
// "20.00Hz" as "20.00 Hz"; other labels stay as Korg prints them.
std::string end_as_written(std::string_view end) {
    const size_t bracket = end.find('[');
    std::string number(end.substr(0, bracket));
    std::string unit = bracket == std::string_view::npos ? "" : std::string(end.substr(bracket + 1));
    if (!unit.empty() && unit.back() == ']') unit.pop_back();
    if (unit.empty()) {
        const auto letter = std::find_if(number.begin(), number.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        if (letter == number.begin() || letter == number.end() || !std::isdigit(static_cast<unsigned char>(*(letter - 1))))
            return number;
        unit.assign(letter, number.end());
        number.erase(letter, number.end());
    }
    if (!number.empty() && number.back() == 'k') {
        number.pop_back();
        unit.insert(0, "k");
    }
    return number + " " + unit;
}

}  // namespace

std::string Field::format(int64_t value) const {
    if (auto name = name_of(choices, value)) return std::string(*name);
    if (auto name = name_of(extra, value)) return std::string(*name);
    if (!documented(value)) return decimal(value) + " (undocumented)";
    if (value == min && min_text) return std::string(*min_text);
    if (show == Show::Note && value >= 0) return note_name(value);
    if (show == Show::Effect) return effect_name(value);
    if (shows_pan(*this)) {
        std::string number = decimal(value);
        number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
        return (value < 64 ? "L" : value == 64 ? "C" : "R") + number;
    }
    if (show == Show::Labels && end_texts) {
        if (value == min) return end_as_written(end_texts->lowest);
        if (value == max) return end_as_written(end_texts->highest);
    }
    const int64_t from = scale && scale->from ? *scale->from : min;
    if (scale && from < max) {
        // In doubles throughout, so extreme stored values cannot overflow.
        const double x = scale->at_min + ((static_cast<double>(value) - static_cast<double>(from)) /
                                          (static_cast<double>(max) - static_cast<double>(from))) *
                                             (scale->at_max - scale->at_min);
        std::string text = fixed(x, scale->decimals);
        if (x > 0 && scale->at_min < 0) text.insert(0, "+");
        if (!scale->unit.empty()) text += " " + std::string(unit_as_written(scale->unit));
        return text;
    }
    if (value > 0 && is_signed) return "+" + decimal(value);
    return decimal(value);
}

std::string Field::range_text() const {
    constexpr size_t kListed = 6;  // longer lists show their ends and their length
    if (kind == Kind::Choice) {
        std::string text;
        for (size_t i = 0; i < choices.size(); i++) {
            if (choices.size() > kListed && i == 2) {
                text += " \u2026 " + std::string(choices.back().text) + " (" + decimal(static_cast<int64_t>(choices.size())) + " choices)";
                break;
            }
            text += (i > 0 ? ", " : "") + std::string(choices[i].text);
        }
        return text;
    }
    if (kind != Kind::Number) return {};
    std::string text;
    int64_t low = min;
    if (min_text) {
        text = std::string(*min_text) + ", ";
        low = scale && scale->from ? *scale->from : min + 1;
    }
    const int64_t high = std::max(low, highest_number());
    text += low < high ? format(low) + " \u2026 " + format(high) : format(low);
    size_t listed = 0;
    for (const ValueName& named : extra) {
        if (named.value <= high && named.value >= low) continue;
        text += ++listed > kListed / 2 ? ", \u2026" : ", " + std::string(named.text);
        if (listed > kListed / 2) break;
    }
    return text;
}

bool shows_pan(const Field& field) {
    return field.show == Show::Labels && field.end_texts && field.end_texts->lowest.starts_with('L') &&
           field.end_texts->highest.starts_with('R') && field.min <= 64 && field.max >= 64;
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
    if (auto name = name_of(map().effect_names, type)) return number + " " + std::string(*name);
    return number;
}

}  // namespace params
