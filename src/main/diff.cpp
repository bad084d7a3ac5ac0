// patchwell --diff FILE1 FILE2 [SLOT]: the differences between the Programs (and the
// Combinations) in the same slots of two files, one line each, with the exit status of diff.
#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

#include "common/path_text.hpp"
#include "library/compare.hpp"
#include "library/library.hpp"
#include "main/commands.hpp"
#include "main/arguments.hpp"
#include "main/output.hpp"
#include "main/file_objects.hpp"

namespace cli {

namespace {

constexpr char kUsage[] = "usage: patchwell --diff FILE1 FILE2 [SLOT]\n";
// Where the bytes no parameter covers are listed, beside the groups' titles.
constexpr char kBytesGroup[] = "BYTES NO PARAMETER COVERS";

// The file's Programs and Combinations by their place in the order of slots.
std::optional<std::map<size_t, FileObject>> load(const std::string& file, std::ostream& err) {
    library::Library library;
    auto summary = library.load_file(common::path_of_utf8(file));
    if (!summary) {
        err << file << ": " << summary.error() << "\n";
        return std::nullopt;
    }
    std::map<size_t, FileObject> loaded;
    for (FileObject& object : objects_in(library, summary->edit_buffer)) loaded.emplace(object.order, std::move(object));
    return loaded;
}

// True when the two objects differ.
bool print_differences(const std::string& slot, const FileObject& a, const FileObject& b, std::ostream& out) {
    const library::Comparison comparison = library::compare(a.data, b.data, *a.object);
    if (comparison.name)
        out << slot << '\t' << kNameGroup << '\t' << kNameLabel << '\t' << comparison.name->a << '\t'
            << comparison.name->b << '\n';
    for (const library::ValueDifference& row : comparison.values)
        out << slot << '\t' << row.group << '\t' << row.label << '\t' << row.a_shown << '\t' << row.b_shown << '\n';
    for (const library::ByteDifference& byte : comparison.bytes)
        out << slot << '\t' << kBytesGroup << '\t' << library::byte_label(byte.offset) << '\t'
            << library::hex_byte(byte.a) << '\t' << library::hex_byte(byte.b) << '\n';
    return !comparison.empty();
}

int diff_files(const Args& args, std::ostream& out, std::ostream& err) {
    const auto arguments = read_arguments(args, {"--diff"}, kUsage, err);
    if (!arguments) return 2;
    const std::vector<std::string>& operands = arguments->operands;
    if (operands.size() < 2 || operands.size() > 3 || !arguments->before_command.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string& file1 = operands[0];
    const std::string& file2 = operands[1];
    std::optional<std::string> slot;
    if (operands.size() == 3) {
        slot = normal_slot(operands[2]);
        if (!slot) {
            err << "\"" << operands[2] << "\" is not a slot; name one from A000 to E127, CA000 to CD127, or EDIT.\n"
                << kUsage;
            return 2;
        }
    }
    const auto a = load(file1, err);
    if (!a) return 2;
    const auto b = load(file2, err);
    if (!b) return 2;

    // Every slot either file holds, in the order of slots; the one asked for only.
    std::map<size_t, std::pair<const FileObject*, const FileObject*>> slots;
    for (const auto& [order, object] : *a)
        if (!slot || object.slot == *slot) slots[order].first = &object;
    for (const auto& [order, object] : *b)
        if (!slot || object.slot == *slot) slots[order].second = &object;
    if (slot && slots.empty()) {
        err << "Neither file holds a " << kind_in(*slot) << " in "
            << (is_edit(*slot) ? "the edit buffer" : "slot " + *slot) << ".\n";
        return 2;
    }
    bool differ = false;
    for (const auto& [order, pair] : slots) {
        const auto [in_a, in_b] = pair;
        const std::string& name = (in_a ? in_a : in_b)->slot;
        if (!in_a || !in_b) {
            out << name << "\tonly in " << (in_a ? file1 : file2) << '\n';
            differ = true;
            continue;
        }
        if (print_differences(name, *in_a, *in_b, out)) differ = true;
    }
    return differ ? 1 : 0;
}

}  // namespace

int diff(const Args& args, std::ostream& out, std::ostream& err) {
    return run_printing(out, err, [&] { return diff_files(args, out, err); }, 2);
}

}  // namespace cli
