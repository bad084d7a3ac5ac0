#include <algorithm>
#include <optional>
#include <ostream>

#include "library/check.hpp"
#include "library/library.hpp"
#include "main/commands.hpp"
#include "layout/titles.hpp"

namespace cli {

namespace {

struct Target {
    std::string name;  // "A000" ... "E127" or "EDIT"
    const library::Program* program;
};

// "A000" ... "E127" as bank and number.
std::optional<std::pair<size_t, size_t>> parse_slot(const std::string& text) {
    if (text.size() != 4) return std::nullopt;
    const char letter = static_cast<char>(text[0] & ~0x20);
    if (letter < 'A' || letter >= 'A' + static_cast<char>(library::kBanks)) return std::nullopt;
    if (!std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const size_t number = std::stoul(text.substr(1));
    if (number >= library::kPerBank) return std::nullopt;
    return std::pair<size_t, size_t>(letter - 'A', number);
}

bool is_edit(const std::string& text) {
    return text.size() == 4 && std::equal(text.begin(), text.end(), "EDIT", [](char a, char b) { return (a & ~0x20) == b; });
}

}  // namespace

int print(const Args& args, std::ostream& out, std::ostream& err) {
    const auto flag = std::find(args.begin(), args.end(), "--print");
    if (flag == args.end() || flag + 1 == args.end()) {
        err << "usage: Patchwell --print FILE [SLOT]\n";
        return 2;
    }
    const std::string& file = *(flag + 1);
    const std::optional<std::string> slot = flag + 2 == args.end() ? std::nullopt : std::optional(*(flag + 2));

    library::Library library;
    auto summary = library.load_file(file);
    if (!summary) {
        out << file << ": " << summary.error() << "\n";
        return 1;
    }

    std::vector<Target> targets;
    if (!slot) {
        for (size_t bank = 0; bank < library::kBanks; bank++)
            for (size_t number = 0; number < library::kPerBank; number++)
                if (auto program = library.at(bank, number))
                    targets.push_back({library::slot_name(bank, number), program});
        if (summary->edit_buffer) targets.push_back({"EDIT", &*summary->edit_buffer});
    } else if (is_edit(*slot)) {
        if (!summary->edit_buffer) {
            out << file << ": this file holds no edit buffer.\n";
            return 1;
        }
        targets.push_back({"EDIT", &*summary->edit_buffer});
    } else if (auto address = parse_slot(*slot)) {
        const auto program = library.at(address->first, address->second);
        const std::string name = library::slot_name(address->first, address->second);
        if (!program) {
            out << file << ": slot " << name << " holds no Program in this file.\n";
            return 1;
        }
        targets.push_back({name, program});
    } else {
        out << file << ": \"" << *slot << "\" is not a slot; name one from A000 to E127, or EDIT.\n";
        return 1;
    }

    // Titles and labels are the same for every Program.
    struct Row {
        const params::Field* field;
        std::string heading;
    };
    std::vector<Row> rows;
    const params::Object& program = params::object("program");
    const std::vector<layout::Heading> headings = layout::headings(program.fields);
    for (const params::Field* field : library::value_fields(program)) {
        const layout::Heading& heading = headings[static_cast<size_t>(field - program.fields.data())];
        rows.push_back({field, heading.group + '\t' + heading.label + '\t'});
    }
    for (const auto& target : targets) {
        for (const Row& row : rows) {
            const int64_t value = row.field->get(target.program->data);
            out << target.name << '\t' << row.heading << value << '\t' << row.field->format(value) << '\n';
        }
    }
    return 0;
}

}  // namespace cli
