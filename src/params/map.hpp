#pragma once
// The parameter map: where every M50 parameter lives in an object's bytes, and the rules
// of its values that every caller shares.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "params/members.hpp"

namespace params {

struct ValueName {
    int64_t value = 0;
    std::string_view text;
    bool operator==(const ValueName&) const = default;
};
// Sorted by value, each value once.
using ValueNames = std::span<const ValueName>;

// The name of a value; nothing when it has none.
const std::string_view* name_of(ValueNames names, int64_t value);

// The texts of the lowest and the highest value ("ends").
struct EndTexts {
    std::string_view lowest;
    std::string_view highest;
    bool operator==(const EndTexts&) const = default;
};

// A number shown on a linear scale: `from` (min, or "start" when a named value leads)
// shows as at_min, max as at_max ("shown", "decimals", "unit").
struct Scale {
    double at_min = 0.0;
    double at_max = 0.0;
    uint32_t decimals = 0;
    std::string_view unit;
    std::optional<int64_t> from;
    bool operator==(const Scale&) const = default;
};

// The map's texts and lists are views of tables compiled into the program, so a field
// is plain data that costs nothing at start.

// The drag field of a number field holding a value.
struct DragRange {
    int64_t low = 0, high = 0;
    double speed = 0.05;       // per point of pointer travel
    double fine_speed = 0.02;  // the same with Shift held
};

// What typed text sets: the value, and a note when the text was not taken as it stood
// ("Clamped to 127").
struct TypedValue {
    int64_t value = 0;
    std::string note;
    bool operator==(const TypedValue&) const = default;
};

struct Field {
    uint32_t off = 0;
    uint32_t bytes = 0;
    uint32_t lo = 0;
    uint32_t hi = 0;
    std::string_view name;
    std::string_view section;
    std::string_view sub;
    Kind kind = Kind::None;
    int64_t min = 0;
    int64_t max = 0;
    bool is_signed = false;
    ValueNames choices;  // the values of a choice field
    ValueNames extra;    // named values of a number field, often beyond min … max
    Show show = Show::Plain;
    std::optional<EndTexts> end_texts;
    std::optional<Scale> scale;
    std::optional<std::string_view> min_text;  // shown for min ("zero")
    std::string_view text;
    std::optional<uint32_t> copy;
    // The row was transcribed as uncertain ("?") and has not been checked against the M50.
    bool unchecked = false;

    // Number or Choice: the only fields read and written through the codec.
    bool is_value() const { return kind == Kind::Number || kind == Kind::Choice; }

    int64_t get(std::span<const uint8_t> data) const;
    void set(std::span<uint8_t> data, int64_t value) const;
    // A named choice, a number inside min … max or a named extra; any value of other kinds.
    bool documented(int64_t value) const;

    // Display text of a value (display.cpp).
    std::string format(int64_t value) const;
    // The values as the M50 shows them, for a hover text: "-18.0 dB … +18.0 dB", "Off, On",
    // "Off, C-1 … G9" (display.cpp).
    std::string range_text() const;

    // Typed text read as the field shows values: "+5.0 dB", "5 dB", "C4", "L032", a
    // choice's name or its first letters; "#12" is the stored number itself, and so is a
    // plain number where the field shows plain numbers. A value beyond the ends is
    // clamped and says so (typed.cpp).
    common::Expected<TypedValue> parse(std::string_view text) const;

    // Editing (values.cpp). The drag field spans min … max and the current value.
    DragRange drag_range(int64_t current) const;
    // The largest plain number: max, short of the named values at its top ("Key", "Step").
    int64_t highest_number() const;
    // What may be written: min … the larger of max and the largest extra value.
    int64_t writable(int64_t value) const;
    // The values of a choice field as a list offers them: in value order.
    std::vector<int64_t> choice_order() const;
};

// How many values of these fields in these objects are not documented: the check of a
// whole library in one pass.
size_t count_undocumented(std::span<const Field* const> fields, std::span<const std::span<const uint8_t>> objects);

// Typed input: trimmed, leading "+"s dropped, the first word read as a real number.
// Nothing when there is no number.
std::optional<double> read_typed_number(std::string_view text);

struct Effect {
    uint32_t off = 0;
    uint32_t len = 0;
    std::string_view name;
    std::string_view section;
};

struct Object {
    std::optional<uint32_t> size;
    std::span<const Field> fields;
    std::span<const Effect> effects;
};

struct NamedObject {
    std::string_view name;
    Object object;
};

struct Map {
    std::span<const NamedObject> objects;  // by name
    ValueNames effect_names;

    // Nothing when the name is unknown.
    const Object* find(std::string_view name) const;
};

// The map compiled from data/params.json by patchwell_params_gen (params_tables.cpp).
extern const Map kCompiledMap;

// The compiled map: nothing is read or built at run time.
const Map& map();
// Ends the program with "no entry found for key" when the name is unknown.
const Object& object(std::string_view name);

// Plain decimal text of a value, the key form of "choices", "extra" and "effect_names".
std::string decimal(int64_t value);

}  // namespace params
