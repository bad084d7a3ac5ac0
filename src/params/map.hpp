#pragma once
// The parameter map: where every M50 parameter lives in an object's bytes.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"

namespace params {

struct Field {
    uint32_t off = 0;
    uint32_t bytes = 0;
    uint32_t lo = 0;
    uint32_t hi = 0;
    std::string name;
    std::string section;
    std::string sub;
    std::optional<std::string> kind;
    int64_t min = 0;
    int64_t max = 0;
    bool is_signed = false;  // "signed" in the document
    std::map<std::string, std::string> choices;
    std::map<std::string, std::string> extra;
    std::optional<std::string> show;
    std::vector<std::string> ends;
    std::vector<double> shown;
    uint32_t decimals = 0;
    std::string unit;
    std::optional<std::string> zero;
    std::string text;
    std::optional<uint32_t> copy;

    // Kind "number" or "choice": the only fields read and written through the codec.
    bool is_value() const;

    int64_t get(std::span<const uint8_t> data) const;
    void set(std::span<uint8_t> data, int64_t value) const;
    bool documented(int64_t value) const;

    // Display text of a value (display.cpp).
    std::string format(int64_t value) const;
};

struct Effect {
    uint32_t off = 0;
    uint32_t len = 0;
    std::string name;
    std::string section;
};

struct Object {
    std::optional<uint32_t> size;
    std::vector<Field> fields;
    std::vector<Effect> effects;
};

struct Map {
    std::map<std::string, Object> objects;
    std::map<std::string, std::string> effect_names;
};

// Parses a map document; the error text starts with "params.json".
common::Expected<Map> parse_map(std::string_view text);

// The embedded map, parsed once on first use; ends the program if it is broken.
const Map& map();
// Ends the program with "no entry found for key" when the name is unknown.
const Object& object(std::string_view name);

// Plain decimal text of a value, the key form of "choices", "extra" and "effect_names".
std::string decimal(int64_t value);

}  // namespace params
