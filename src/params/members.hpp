#pragma once
// The words of the map document: the members of a field and the texts of its kind and
// display mode. The generator writes them and the reader reads them from this one list.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace params {

enum class Member : uint8_t {
    Off, Bytes, Lo, Hi, Name, Section, Sub, Kind, Min, Max, Signed, Choices, Extra, Show,
    Ends, Shown, Decimals, Unit, Zero, Text, Copy, Para, Outer, Start, Unchecked,
};

struct MemberWord {
    std::string_view word;
    bool required;
};

// "para" and "outer" only help a person reading the document; the reader skips them.
// "unchecked" is true on a row transcribed with a "?": not yet checked against the M50.
inline constexpr std::array<MemberWord, 25> kFieldMembers = {{
    {"off", true},      {"bytes", true},  {"lo", true},     {"hi", true},     {"name", true},
    {"section", false}, {"sub", false},   {"kind", false},  {"min", false},   {"max", false},
    {"signed", false},  {"choices", false}, {"extra", false}, {"show", false}, {"ends", false},
    {"shown", false},   {"decimals", false}, {"unit", false}, {"zero", false}, {"text", false},
    {"copy", false},    {"para", false},  {"outer", false}, {"start", false}, {"unchecked", false},
}};

constexpr std::string_view member_word(Member member) {
    return kFieldMembers[static_cast<size_t>(member)].word;
}

// The members of the levels around the fields, in the order the generator writes them.
inline constexpr std::array<std::string_view, 4> kEffectWords = {"off", "len", "name", "section"};
inline constexpr uint32_t kEffectRequired = 0b0111;  // off, len, name
inline constexpr std::array<std::string_view, 3> kObjectWords = {"size", "fields", "effects"};
inline constexpr uint32_t kObjectRequired = 0b110;  // fields, effects
inline constexpr std::array<std::string_view, 2> kRootWords = {"objects", "effect_names"};
inline constexpr uint32_t kRootRequired = 0b01;  // objects

// Absent ("kind": null) is None.
enum class Kind : uint8_t { None, Name, Number, Choice, Fixed, Array };
inline constexpr std::array<std::string_view, 6> kKindWords = {"", "name", "number", "choice", "fixed", "array"};

// How a number is shown beyond its named values: as it is, as a note name, as an effect
// type with its name, or with the texts of its two ends.
enum class Show : uint8_t { Plain, Note, Effect, Labels };
inline constexpr std::array<std::string_view, 4> kShowWords = {"", "note", "effect", "labels"};

constexpr std::string_view kind_word(Kind kind) { return kKindWords[static_cast<size_t>(kind)]; }
constexpr std::string_view show_word(Show show) { return kShowWords[static_cast<size_t>(show)]; }

template <class Enum, size_t N>
constexpr std::optional<Enum> from_word(const std::array<std::string_view, N>& words, std::string_view word) {
    for (size_t i = 1; i < N; i++)
        if (words[i] == word) return static_cast<Enum>(i);
    return std::nullopt;
}

constexpr std::optional<Kind> kind_from_word(std::string_view word) { return from_word<Kind>(kKindWords, word); }
constexpr std::optional<Show> show_from_word(std::string_view word) { return from_word<Show>(kShowWords, word); }

}  // namespace params
