// Typed text read back into a value: the inverse of Field::format, so whatever a field
// shows can be typed into it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

#include "common/ascii.hpp"
#include "params/display.hpp"
#include "params/map.hpp"

namespace params {

namespace {

using common::Error;

constexpr const char* kNoteLetters = "c d ef g a b";  // semitone of each letter, by position

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Lower case without blanks: "+5.0 dB" and "+5.0db" read alike.
std::string folded(std::string_view text) {
    std::string out;
    for (char c : text)
        if (!is_blank(c)) out += common::ascii::lower(c);
    return out;
}

// A real number at the start of the text (leading "+"s allowed) and the rest after it.
struct Leading {
    double number = 0.0;
    std::string_view rest;
};

std::optional<Leading> leading_number(std::string_view text) {
    while (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc::result_out_of_range) {
        // Too large to hold: as large as a double goes, with its sign.
        number = !text.empty() && text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    } else if (error != std::errc() || std::isnan(number)) {
        return std::nullopt;
    }
    return Leading{number, trimmed(text.substr(static_cast<size_t>(end - text.data())))};
}

// A number alone, or followed by the field's unit ("5 dB", "5dB", "5 db").
std::optional<double> number_with_unit(std::string_view text, std::string_view unit) {
    const std::optional<Leading> leading = leading_number(text);
    if (!leading) return std::nullopt;
    if (!leading->rest.empty() && (unit.empty() || folded(leading->rest) != folded(unit))) return std::nullopt;
    return leading->number;
}

// "C4", "c#4", "G#-1", "Bb3": the MIDI note number, which may lie beyond C-1 … G9.
std::optional<int64_t> note_number(std::string_view text) {
    const std::string note = folded(text);
    if (note.empty()) return std::nullopt;
    const std::string_view letters(kNoteLetters);
    const size_t semitone = letters.find(note[0]);
    if (semitone == std::string_view::npos || note[0] == ' ') return std::nullopt;
    int64_t index = static_cast<int64_t>(semitone);
    size_t at = 1;
    if (at < note.size() && note[at] == '#') index++, at++;
    else if (at + 1 < note.size() && note[at] == 'b') index--, at++;
    int64_t octave = 0;
    const auto [end, error] = std::from_chars(note.data() + at, note.data() + note.size(), octave);
    if (error != std::errc() || end != note.data() + note.size() || octave < -10 || octave > 20) return std::nullopt;
    return (octave + 1) * 12 + index;
}

// A frequency typed with its unit, in hertz: "1.2 kHz", "1200 Hz", "1200hz". Nothing without one.
std::optional<double> hertz(std::string_view text) {
    const std::optional<Leading> leading = leading_number(text);
    if (!leading) return std::nullopt;
    const std::string unit = folded(leading->rest);
    if (unit == "hz") return leading->number;
    if (unit == "khz") return leading->number * 1000.0;
    return std::nullopt;
}

// A field whose end labels are frequencies ("100 Hz" … "10.0 kHz", "0.02" … "20.00 Hz"):
// its lowest and highest plain values and their frequencies. Korg names only the ends; the
// steps between show as numbers.
struct FrequencyEnds {
    int64_t low = 0, high = 0;
    double low_hz = 0.0, high_hz = 0.0;
};

std::optional<FrequencyEnds> frequency_ends(const Field& field) {
    if (field.show != Show::Labels || !field.end_texts || shows_pan(field)) return std::nullopt;
    const int64_t low = field.min_text ? field.min + 1 : field.min;
    if (low >= field.max) return std::nullopt;
    const std::string low_text = field.format(low), high_text = field.format(field.max);
    std::optional<double> low_hz = hertz(low_text), high_hz = hertz(high_text);
    if (!low_hz && !high_hz) return std::nullopt;
    // An end printed without its unit ("0.02" beside "20.00 Hz") is in the other's.
    if (!low_hz) low_hz = number_with_unit(low_text, {});
    if (!high_hz) high_hz = number_with_unit(high_text, {});
    if (!low_hz || !high_hz || *low_hz <= 0.0 || *high_hz <= *low_hz) return std::nullopt;
    return FrequencyEnds{low, field.max, *low_hz, *high_hz};
}

// "1200 Hz", "12.5 kHz": as a musician writes a frequency, up to three decimals.
std::string frequency_text(double hz) {
    const bool kilo = hz >= 1000.0;
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", kilo ? hz / 1000.0 : hz);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out + (kilo ? " kHz" : " Hz");
}

// The names the field shows for single values, as the list a typed name is looked up in.
// `texts` keeps the texts of the end labels the names view.
std::vector<ValueName> shown_names(const Field& field, std::deque<std::string>& texts) {
    std::vector<ValueName> names(field.choices.begin(), field.choices.end());
    names.insert(names.end(), field.extra.begin(), field.extra.end());
    if (field.min_text) names.push_back({field.min, *field.min_text});
    if (field.show == Show::Labels && field.end_texts && !shows_pan(field)) {
        const int64_t low = field.min_text ? field.min + 1 : field.min;
        texts.push_back(field.format(low));
        names.push_back({low, texts.back()});
        texts.push_back(field.format(field.max));
        names.push_back({field.max, texts.back()});
    }
    if (field.show == Show::Effect)
        for (const ValueName& effect : map().effect_names) names.push_back(effect);
    return names;
}


}  // namespace

common::Expected<TypedValue> Field::parse(std::string_view typed) const {
    const std::string_view text = trimmed(typed);
    const std::string quoted = "\u201c" + std::string(text) + "\u201d";
    const std::string expected = "Type " + range_text() + ".";
    if (text.empty()) return Error{expected};

    // A whole number within the ends; clamped, and said so, beyond them.
    const auto within = [this](double number, int64_t low, int64_t high) -> TypedValue {
        const double inside = std::clamp(number, static_cast<double>(low), static_cast<double>(high));
        const int64_t value = std::clamp<int64_t>(std::llround(inside), low, high);
        if (number < static_cast<double>(low) - 0.5 || number > static_cast<double>(high) + 0.5)
            return {value, "Clamped to " + format(value)};
        return {value, {}};
    };
    const int64_t top = highest_number();

    // "#12": the stored number, whatever the field shows.
    if (text.front() == '#') {
        const std::optional<Leading> raw = leading_number(text.substr(1));
        if (!raw || !raw->rest.empty()) return Error{"After \u201c#\u201d comes the stored number, as #12."};
        if (kind == Kind::Choice && !name_of(choices, std::llround(raw->number)))
            return Error{quoted + " is not one of " + range_text() + "."};
        return within(raw->number, min, top);
    }

    // A name the field shows, whole: "Off", "Random", "0.02", "20.00Hz".
    const std::string key = folded(text);
    std::deque<std::string> texts;
    const std::vector<ValueName> names = shown_names(*this, texts);
    for (const ValueName& name : names)
        if (folded(name.text) == key) return TypedValue{name.value, {}};

    if (kind == Kind::Choice) {
        if (const std::optional<Leading> raw = leading_number(text);
            raw && raw->rest.empty() && name_of(choices, std::llround(raw->number)))
            return TypedValue{std::llround(raw->number), {}};
    } else if (show == Show::Effect) {
        // "012 Stereo Chorus" as shown, or its number alone.
        if (const std::optional<Leading> raw = leading_number(text)) return within(raw->number, min, top);
    } else if (show == Show::Note) {
        if (const std::optional<int64_t> note = note_number(text))
            return within(static_cast<double>(*note), std::max<int64_t>(min_text ? min + 1 : min, 0), max);
        if (const std::optional<double> raw = number_with_unit(text, {})) return within(*raw, min, top);
    } else if (shows_pan(*this)) {
        // "L032", "C064", "R100", or "C" alone: the number is the stored value.
        const char side = common::ascii::upper(text.front());
        const std::string_view digits = trimmed(text.substr(1));
        const std::optional<Leading> raw =
            digits.empty() && side == 'C' ? std::optional<Leading>(Leading{64.0, {}}) : leading_number(digits);
        if ((side == 'L' || side == 'C' || side == 'R') && raw && raw->rest.empty()) {
            const int64_t low = min_text ? min + 1 : min;
            const double n = raw->number;
            if ((side == 'L' && n >= 64) || (side == 'R' && n <= 64) || (side == 'C' && n != 64))
                return Error{quoted + " is not on that side: left is " + format(low) +
                             " \u2026 L063, centre C064, right R065 \u2026 " + format(max) + "."};
            return within(n, low, max);
        }
        if (const std::optional<double> plain = number_with_unit(text, {})) return within(*plain, min, top);
    } else if (scale) {
        // The number as shown, with or without its unit.
        if (const std::optional<double> shown = number_with_unit(text, scale->unit)) {
            const int64_t from = scale->from ? *scale->from : min;
            const double x = static_cast<double>(from) + (*shown - scale->at_min) / (scale->at_max - scale->at_min) *
                                                             (static_cast<double>(max) - static_cast<double>(from));
            return within(x, from, max);
        }
    } else if (const std::optional<FrequencyEnds> ends = frequency_ends(*this)) {
        // A frequency takes the nearest step. Only the ends' frequencies are known, so the
        // steps between are taken to rise evenly in pitch, as a frequency control's do.
        const auto nearest = [&](double hz) -> TypedValue {
            constexpr double kSame = 1e-9;  // "10 kHz" is the "10.0 kHz" shown
            if (hz <= ends->low_hz * (1 + kSame) || hz >= ends->high_hz * (1 - kSame)) {
                const bool below = hz <= ends->low_hz * (1 + kSame);
                const int64_t end = below ? ends->low : ends->high;
                const bool beyond = below ? hz < ends->low_hz * (1 - kSame) : hz > ends->high_hz * (1 + kSame);
                return {end, beyond ? "Clamped to " + format(end) : std::string()};
            }
            const double position = std::log(hz / ends->low_hz) / std::log(ends->high_hz / ends->low_hz);
            const int64_t step = std::clamp<int64_t>(
                ends->low + std::llround(position * static_cast<double>(ends->high - ends->low)), ends->low, ends->high);
            if (step == ends->low || step == ends->high) return {step, {}};
            return {step, "Step " + format(step) + ", the nearest to " + frequency_text(hz) +
                              " if the steps rise evenly in pitch from " + format(ends->low) + " to " +
                              format(ends->high)};
        };
        if (const std::optional<double> hz = hertz(text)) return nearest(*hz);
        if (const std::optional<double> raw = number_with_unit(text, {})) {
            // A plain number is a step; one beyond the steps but within the ends' frequencies
            // is a frequency: "1200" is 1200 Hz.
            const bool step = *raw >= static_cast<double>(min) - 0.5 && *raw <= static_cast<double>(top) + 0.5;
            if (!step && *raw >= ends->low_hz && *raw <= ends->high_hz) return nearest(*raw);
            return within(*raw, min, top);
        }
    } else if (const std::optional<double> raw = number_with_unit(text, {})) {
        return within(*raw, min, top);
    }

    // The first letters of one name: "tri" for Triangle, "ran" for Random.
    std::vector<const ValueName*> starting;
    for (const ValueName& name : names)
        if (folded(name.text).starts_with(key) &&
            std::none_of(starting.begin(), starting.end(), [&](const ValueName* n) { return n->value == name.value; }))
            starting.push_back(&name);
    if (starting.size() == 1) return TypedValue{starting.front()->value, {}};
    if (starting.size() > 1) {
        std::string could = quoted + " could be " + std::string(starting[0]->text);
        for (size_t i = 1; i < std::min<size_t>(starting.size(), 4); i++)
            could += (i + 1 == starting.size() ? " or " : ", ") + std::string(starting[i]->text);
        if (starting.size() > 4) could += " and more";
        return Error{could + ": type more of the name."};
    }
    return Error{quoted + " is not a value here. " + expected};
}

}  // namespace params
