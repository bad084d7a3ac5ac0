#pragma once
// A map document of the shipped map's size and shape, for timing without it.
#include <string>

namespace bench {

// Objects "program" (944 fields: 776 number, 158 choice), "combi" (1870), "drumkit" (31)
// and "global" (70), with every member a real row can carry, and 171 effect names.
std::string synthetic_map();

}  // namespace bench
