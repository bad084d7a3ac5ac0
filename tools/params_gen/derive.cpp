// The value column of Korg's tables: "HEX : DECIMAL", where the decimal part is
// a range "a~~b" (ends may carry labels "a:X ~~ b:Y"), optionally led by one
// named lowest value ("-1:Off, 0:C-1 ~~ 127:G9") and followed by named raw
// values ("1~~127, 80:Key"), or a list of named values ("0:Off, 1:On").
#include <charconv>
#include <regex>

#include "params/members.hpp"
#include "params_gen.hpp"
#include "text.hpp"

namespace params_gen {

namespace {

common::Error fail(std::string_view text, std::string_view why) {
    return common::Error{"value \"" + std::string(text) + "\": " + std::string(why)};
}

// "C-1", "G9", "F#4": the implementation's note names.
bool is_note(std::string_view text) {
    static const std::regex note("[A-G]#?-?[0-9]");
    return std::regex_match(text.begin(), text.end(), note);
}

struct Scaled {
    double value = 0;
    uint32_t decimals = 0;
    std::string unit;
};

// "-18.0[db]", "300.00", "+6": a plain number with an optional bracketed unit.
std::optional<Scaled> scaled(std::string_view text) {
    static const std::regex number(R"(([+-]?[0-9]+)(\.([0-9]+))?(\[([^\]]*)\])?)");
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(text.begin(), text.end(), m, number)) return std::nullopt;
    Scaled s;
    s.value = std::stod(m[1].str() + (m[2].matched ? m[2].str() : ""));
    s.decimals = static_cast<uint32_t>(m[3].length());
    s.unit = m[5].str();
    return s;
}

struct Named {
    int64_t value = 0;
    std::optional<std::string> label;  // text after the colon
};

std::optional<Named> named(std::string_view item, int base) {
    Named n;
    size_t colon = item.find(':');
    std::string_view number = trim(item.substr(0, colon));
    auto value = parse_int(number, base);
    if (!value) return std::nullopt;
    n.value = *value;
    if (colon != std::string_view::npos) n.label = std::string(trim(item.substr(colon + 1)));
    return n;
}

common::Expected<Derived> derive_range(std::string_view text, std::string_view dec, bool hex_extras) {
    Derived d;
    d.kind = params::kind_word(params::Kind::Number);
    size_t marker = dec.find("~~");
    std::string_view left = dec.substr(0, marker);
    std::string_view right = dec.substr(marker + 2);

    std::vector<std::string_view> lows = split(left, ',');
    auto lowest = named(lows.front(), 10);
    auto start = named(lows.back(), 10);
    std::vector<std::string_view> highs = split(right, ',');
    auto top = named(highs.front(), 10);
    if (!lowest || !start || !top) return fail(text, "range ends are not numbers");
    if (lows.size() > 2) return fail(text, "more than one named value before the range");

    // Texts after the colon that follows the start and the highest value; the start is
    // the lowest value unless a named one leads ("0:Random, 1:L001 ~~ 127:R127").
    std::optional<std::string> low_text = start->label;
    std::optional<std::string> high_text;
    size_t high_colon = right.find(':');
    if (top->label && high_colon != std::string_view::npos)
        high_text = std::string(trim(right.substr(high_colon + 1)));

    d.min = lowest->value;
    d.max = top->value;
    for (size_t i = 1; i < highs.size(); ++i) {
        auto item = named(highs[i], hex_extras ? 16 : 10);
        if (!item || !item->label) return fail(text, "named value after the range is not \"value:name\"");
        d.extra[decimal_text(item->value)] = *item->label;
        d.min = std::min(d.min, item->value);
        d.max = std::max(d.max, item->value);
    }

    bool leading_name = lows.size() == 2 && lowest->label;
    if (start->label && top->label && is_note(*start->label) && is_note(*top->label)) {
        d.show = params::show_word(params::Show::Note);
        if (leading_name) d.zero = *lowest->label;
    } else if (low_text && high_text) {
        auto a = scaled(*low_text);
        auto b = scaled(*high_text);
        d.ends = {*low_text, *high_text};
        if (leading_name) d.zero = *lowest->label;
        if (a && b && a->unit == b->unit) {
            d.shown = {a->value, b->value};
            d.decimals = std::max(a->decimals, b->decimals);
            d.unit = a->unit;
            if (leading_name) d.start = start->value;
        } else {
            d.show = params::show_word(params::Show::Labels);
        }
    } else if (leading_name) {
        d.zero = *lowest->label;
    }
    d.is_signed = d.min < 0;
    if (d.min > d.max) return fail(text, "lowest value above highest");
    return d;
}

common::Expected<Derived> derive_choice(std::string_view text, std::string_view dec) {
    Derived d;
    d.kind = params::kind_word(params::Kind::Choice);
    bool first = true;
    for (std::string_view item : split(dec, ',')) {
        auto n = named(item, 10);
        if (!n || !n->label) return fail(text, "choice \"" + std::string(item) + "\" is not \"value:name\"");
        std::string key = decimal_text(n->value);
        if (d.choices.count(key)) return fail(text, "choice " + key + " appears twice");
        d.choices[key] = *n->label;
        d.min = first ? n->value : std::min(d.min, n->value);
        d.max = first ? n->value : std::max(d.max, n->value);
        first = false;
    }
    d.is_signed = d.min < 0;
    return d;
}

}  // namespace

common::Expected<Derived> derive(std::string_view text, uint32_t bytes, bool hex_ends) {
    text = trim(text);
    if (bytes > 4) {
        Derived d;
        // A table is printed with its dimensions ("18 x 24 bytes : ASCII").
        bool table = text.find(" x ") != std::string_view::npos;
        d.kind = params::kind_word(!table && text.find("ASCII") != std::string_view::npos ? params::Kind::Name : params::Kind::Array);
        return d;
    }
    if (text.find("(fixed)") != std::string_view::npos) {
        Derived d;
        d.kind = params::kind_word(params::Kind::Fixed);
        return d;
    }
    std::string_view dec = text;
    bool hex = false;
    size_t split_at = text.find(" : ");
    if (split_at != std::string_view::npos) {
        dec = trim(text.substr(split_at + 3));
        hex = true;
    }
    // A trailing "(… List)" points to one of Korg's lists; only the effect list changes the display.
    bool effect = false;
    if (!dec.empty() && dec.back() == ')') {
        size_t open = dec.rfind('(');
        std::string_view note = open == std::string_view::npos ? std::string_view{} : dec.substr(open);
        if (note.size() > 6 && note.substr(note.size() - 6) == " List)") {
            effect = note == "(Effect Type List)";
            dec = trim(dec.substr(0, open));
        }
    }
    if (dec.empty()) return fail(text, "no values");
    auto d = dec.find("~~") != std::string_view::npos ? derive_range(text, dec, hex) : derive_choice(text, dec);
    if (d && effect) d->show = params::show_word(params::Show::Effect);
    if (d && hex_ends) {
        const std::string_view hex_text = hex ? trim(text.substr(0, split_at)) : std::string_view{};
        const size_t marker = hex_text.find("~~");
        const auto low = marker == std::string_view::npos ? std::nullopt : parse_int(trim(hex_text.substr(0, marker)), 16);
        const auto high = marker == std::string_view::npos ? std::nullopt : parse_int(trim(hex_text.substr(marker + 2)), 16);
        if (!low || !high || d->kind != params::kind_word(params::Kind::Number))
            return fail(text, "\"!\" needs a range with hex ends");
        if (*low == d->min && *high == d->max) return fail(text, "\"!\" on a range whose ends agree with its hex ends");
        d->min = *low;
        d->max = *high;
    }
    return d;
}

}  // namespace params_gen
