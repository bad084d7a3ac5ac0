// patchwell --check FILE...: what each file holds and how many of its values lie outside the
// documented ranges.
#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/path_text.hpp"
#include "library/check.hpp"
#include "library/library.hpp"
#include "main/arguments.hpp"
#include "main/commands.hpp"
#include "main/output.hpp"

namespace cli {

namespace {

constexpr char kUsage[] = "usage: patchwell --check FILE...\n";

std::string counted(size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string values_outside(const library::CheckCounts& counts) {
    return std::to_string(counts.outside) + " of " + std::to_string(counts.checked) +
           " values outside the documented ranges";
}

// "; also 512 Combinations (… values …), 1 Global, 48 Drum Kits": every object besides the
// Programs in slots, kind by kind in the kind table's order, then kinds it does not know.
std::string other_objects(const library::Library& library) {
    std::map<uint8_t, size_t> counts = library.other_objects();
    std::vector<std::string> parts;
    for (const sysex::ObjectKind& kind : sysex::kObjectKinds) {
        const auto found = counts.find(kind.kind);
        if (found == counts.end()) continue;
        if (kind.kind == sysex::kProgramKind) {
            parts.push_back(counted(found->second, "Program dump that fits no slot", "Program dumps that fit no slot"));
        } else {
            parts.push_back(sysex::count_of(found->second, kind));
            if (kind.kind == sysex::kCombinationObject.kind) {
                const library::CheckCounts values = library::count_combination_values(library);
                if (values.checked) parts.back() += " (" + values_outside(values) + ")";
            }
        }
        counts.erase(found);
    }
    for (const auto& [kind, count] : counts)
        parts.push_back(counted(count, "object", "objects") + " of kind " + std::to_string(kind));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "; also " : ", ") + part;
    return text;
}

// One file's line; its status.
int check_file(const std::string& file, std::ostream& out) {
    library::Library library;
    auto summary = library.load_file(common::path_of_utf8(file));
    if (!summary) {
        out << file << ": " << summary.error() << "\n";
        return 1;
    }
    const library::CheckCounts counts = library::count_values(library);
    out << file << ": " << summary->stored << " Programs" << (summary->edit_buffer ? " and the edit buffer" : "")
        << "; " << values_outside(counts) << other_objects(library) << "\n";
    return 0;
}

// A line per file, in the order given; the worst file's status.
int check_files(const Args& args, std::ostream& out, std::ostream& err) {
    const auto arguments = read_arguments(args, {"--check"}, kUsage, err);
    if (!arguments) return 2;
    if (arguments->operands.empty()) {
        err << kUsage;
        return 2;
    }
    int status = 0;
    for (const std::string& file : arguments->operands) status = std::max(status, check_file(file, out));
    return status;
}

}  // namespace

int check(const Args& args, std::ostream& out, std::ostream& err) {
    return run_printing(out, err, [&] { return check_files(args, out, err); });
}

}  // namespace cli
