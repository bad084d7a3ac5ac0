#pragma once
// UTF-8 text helpers for the search fields and the environment.
#include <string>
#include <string_view>

namespace app {

// Lower case of Latin, Greek and Cyrillic letters; everything else unchanged.
// Invalid bytes are kept as they are.
std::string lower_case(std::string_view text);

bool is_valid_utf8(std::string_view text);

}  // namespace app
