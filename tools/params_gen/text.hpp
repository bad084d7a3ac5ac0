#pragma once
// Small text helpers for reading the transcription.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace params_gen {

std::string_view trim(std::string_view text);
// Pieces between separators, each trimmed; empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator);
// A whole integer text with an optional sign, in the given base.
std::optional<int64_t> parse_int(std::string_view text, int base);
std::string decimal_text(int64_t value);

}  // namespace params_gen
