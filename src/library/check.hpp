#pragma once
// The command-line check: what a file holds and how many values are out of range.
#include <iosfwd>
#include <string>
#include <vector>

namespace library {

struct CheckCounts {
    size_t checked = 0;
    size_t outside = 0;
};

// Counts every value field of every occupied slot.
struct Library;
CheckCounts count_values(const Library& library);

// Runs "--check FILE"; returns the exit status. args are the whole argument vector.
int run_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace library
