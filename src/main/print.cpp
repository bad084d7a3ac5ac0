// patchwell --print FILE... [SLOT]: every value of every object of the files, one line each.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>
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

constexpr char kUsage[] = "usage: patchwell --print FILE... [SLOT]\n";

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

// The SLOT of `--print FILE... SLOT`: the last of several operands when it names a slot.
// One that names neither a slot nor a file (no such file, no dot, no folder in it) was
// meant as a slot, and is refused as one.
struct Operands {
    std::vector<std::string> files;
    std::optional<std::string> slot;
    std::optional<std::string> not_a_slot;
};

Operands split_operands(const std::vector<std::string>& operands) {
    Operands split{operands, std::nullopt, std::nullopt};
    if (operands.size() < 2) return split;
    const std::string& last = operands.back();
    split.slot = normal_slot(last);
    std::error_code ignored;
    const auto type = std::filesystem::symlink_status(common::path_of_utf8(last), ignored).type();
    const bool exists = type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
    const bool file_like = exists || last.find_first_of("./\\") != std::string::npos;
    if (split.slot || !file_like) split.files.pop_back();
    if (!split.slot && !file_like) split.not_a_slot = last;
    return split;
}

// One file's lines, each after `prefix`; its status.
int print_file(const std::string& file, const std::optional<std::string>& slot, const std::string& prefix,
               std::ostream& out, std::ostream& err) {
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
        out << prefix << target.slot << '\t' << kNameGroup << '\t' << kNameLabel << '\t' << name << '\t' << name
            << '\n';
        for (const Row& row : target.object == &program ? program_rows : *combination_rows) {
            const int64_t value = row.field->get(target.data);
            out << prefix << target.slot << '\t' << row.heading << value << '\t' << row.field->format(value) << '\n';
        }
    }
    return 0;
}

// Every file's lines in the order given, each line after its file's name and a tab when
// there are several; the worst file's status.
int print_lines(const Args& args, std::ostream& out, std::ostream& err) {
    const auto arguments = read_arguments(args, {"--print"}, kUsage, err);
    if (!arguments) return 2;
    if (arguments->operands.empty()) {
        err << kUsage;
        return 2;
    }
    const Operands operands = split_operands(arguments->operands);
    if (operands.not_a_slot) {
        err << "\"" << *operands.not_a_slot << kNotASlot << kUsage;
        return 2;
    }
    int status = 0;
    for (const std::string& file : operands.files)
        status = std::max(status, print_file(file, operands.slot, operands.files.size() > 1 ? file + '\t' : "", out, err));
    return status;
}

}  // namespace

int print(const Args& args, std::ostream& out, std::ostream& err) {
    return run_printing(out, err, [&] { return print_lines(args, out, err); });
}

}  // namespace cli
