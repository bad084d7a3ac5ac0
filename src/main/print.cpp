#include <algorithm>
#include <optional>
#include <ostream>

#include "common/path_text.hpp"
#include "library/check.hpp"
#include "library/library.hpp"
#include "main/commands.hpp"
#include "layout/titles.hpp"
#include "main/arguments.hpp"
#include "main/output.hpp"
#include "main/file_objects.hpp"

namespace cli {

namespace {

constexpr char kUsage[] = "usage: Patchwell --print FILE [SLOT]\n";

constexpr char kNotASlot[] = "\" is not a slot; name one from A000 to E127, CA000 to CD127, or EDIT.\n";

// The rows of an object, the same for every object of its kind: the field with its group and label.
struct Row {
    const params::Field* field;
    std::string heading;
};

std::vector<Row> rows_of(const params::Object& object) {
    std::vector<Row> rows;
    const std::vector<layout::Heading> headings = layout::headings(object.fields);
    for (const params::Field* field : library::value_fields(object)) {
        const layout::Heading& heading = headings[static_cast<size_t>(field - object.fields.data())];
        rows.push_back({field, heading.group + '\t' + heading.label + '\t'});
    }
    return rows;
}

int print_lines(const Args& args, std::ostream& out, std::ostream& err) {
    const auto arguments = read_arguments(args, {"--print"}, kUsage, err);
    if (!arguments) return 2;
    const std::vector<std::string>& operands = arguments->operands;
    if (operands.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string& file = operands[0];
    std::optional<std::string> slot;
    if (operands.size() >= 2) {
        slot = normal_slot(operands[1]);
        if (!slot) {
            err << "\"" << operands[1] << kNotASlot << kUsage;
            return 2;
        }
    }

    library::Library library;
    auto summary = library.load_file(common::path_of_utf8(file));
    if (!summary) {
        out << file << ": " << summary.error() << "\n";
        return 1;
    }

    std::vector<FileObject> targets = objects_in(library, summary->edit_buffer);
    if (slot) {
        std::erase_if(targets, [&](const FileObject& object) { return object.slot != *slot; });
        // A SLOT the file lacks is a wrong argument, as with --diff.
        if (targets.empty() && is_edit(*slot)) {
            err << file << ": this file holds no edit buffer.\n";
            return 2;
        }
        if (targets.empty()) {
            err << file << ": slot " << *slot << " holds no " << kind_in(*slot) << " in this file.\n";
            return 2;
        }
    }

    const params::Object& program = params::object("program");
    const std::vector<Row> program_rows = rows_of(program);
    std::optional<std::vector<Row>> combination_rows;
    for (const FileObject& target : targets) {
        if (target.object != &program && !combination_rows) combination_rows = rows_of(*target.object);
        // Its name first, as stored and as shown, so that each object's lines start with what it is.
        const std::string name = name_of(target);
        out << target.slot << '\t' << kNameGroup << '\t' << kNameLabel << '\t' << name << '\t' << name << '\n';
        for (const Row& row : target.object == &program ? program_rows : *combination_rows) {
            const int64_t value = row.field->get(target.data);
            out << target.slot << '\t' << row.heading << value << '\t' << row.field->format(value) << '\n';
        }
    }
    return 0;
}

}  // namespace

int print(const Args& args, std::ostream& out, std::ostream& err) {
    return run_printing(out, err, [&] { return print_lines(args, out, err); });
}

}  // namespace cli
