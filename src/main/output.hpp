#pragma once
// Printing commands: output that does not reach its reader is an error.
#include <functional>
#include <iosfwd>

namespace cli {

// Runs a command that prints to `out` and returns its status, or `failed_output` (1 unless
// the command gives 1 a meaning of its own) with the reason on `err` when `out` could not
// take all of it (a full disk, /dev/full). Standard output whose reader is gone (a closed
// pipe) ends the process quietly, as platform::end_for_reader_gone() does.
int run_printing(std::ostream& out, std::ostream& err, const std::function<int()>& command, int failed_output = 1);

}  // namespace cli
