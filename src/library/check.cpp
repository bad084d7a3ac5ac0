#include "library/check.hpp"

#include <algorithm>
#include <ostream>

#include "library/library.hpp"
#include "params/map.hpp"

namespace library {

std::vector<const params::Field*> value_fields(const params::Object& object) {
    std::vector<const params::Field*> fields;
    for (const auto& field : object.fields)
        if (field.is_value()) fields.push_back(&field);
    return fields;
}

CheckCounts count_values(const Library& library) {
    return count_values(library, value_fields(params::object("program")));
}

CheckCounts count_values(const Library& library, std::span<const params::Field* const> fields) {
    std::vector<std::span<const uint8_t>> programs;
    for (const auto& slot : library.slots)
        if (slot) programs.emplace_back(slot->data);
    CheckCounts counts;
    counts.outside = params::count_undocumented(fields, programs);
    counts.checked = fields.size() * programs.size();
    return counts;
}

int run_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto flag = std::find(args.begin(), args.end(), "--check");
    if (flag == args.end() || flag + 1 == args.end()) {
        err << "usage: Patchwell --check FILE\n";
        return 2;
    }
    const std::string& file = *(flag + 1);
    Library library;
    auto summary = library.load_file(file);
    if (!summary) {
        out << file << ": " << summary.error() << "\n";
        return 1;
    }
    const CheckCounts counts = count_values(library);
    out << file << ": " << summary->stored << " Programs" << (summary->edit_buffer ? " and the edit buffer" : "")
        << "; " << counts.outside << " of " << counts.checked << " values outside the documented ranges\n";
    return 0;
}

}  // namespace library
