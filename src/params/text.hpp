#pragma once
// Lower case for the search fields: the Program list and the parameter search.
#include <string>
#include <string_view>

namespace params {

// Lower case of the Latin (Latin-1, Latin Extended-A), Greek and Cyrillic letters of UTF-8;
// everything else, bytes that are not UTF-8 included, is copied unchanged.
std::string lower_case(std::string_view text);

}  // namespace params
