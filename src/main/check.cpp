// patchwell --check FILE: what a file holds and how many of its values lie outside the
// documented ranges.
#include <algorithm>
#include <ostream>

#include "library/check.hpp"
#include "library/library.hpp"
#include "main/commands.hpp"
#include "main/output.hpp"

namespace cli {

namespace {

int check_file(const Args& args, std::ostream& out, std::ostream& err) {
    const auto flag = std::find(args.begin(), args.end(), "--check");
    if (flag == args.end() || flag + 1 == args.end()) {
        err << "usage: Patchwell --check FILE\n";
        return 2;
    }
    const std::string& file = *(flag + 1);
    library::Library library;
    auto summary = library.load_file(file);
    if (!summary) {
        out << file << ": " << summary.error() << "\n";
        return 1;
    }
    const library::CheckCounts counts = library::count_values(library);
    out << file << ": " << summary->stored << " Programs" << (summary->edit_buffer ? " and the edit buffer" : "")
        << "; " << counts.outside << " of " << counts.checked << " values outside the documented ranges\n";
    return 0;
}

}  // namespace

int check(const Args& args, std::ostream& out, std::ostream& err) {
    return run_printing(out, err, [&] { return check_file(args, out, err); });
}

}  // namespace cli
