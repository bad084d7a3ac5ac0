#include "library/compare.hpp"

#include <algorithm>

#include "layout/editor_layout.hpp"
#include "layout/titles.hpp"
#include "library/library.hpp"
#include "sysex/m50.hpp"

namespace library {

namespace {

struct Row {
    const params::Field* field;
    std::optional<unsigned> page;
    layout::Heading heading;
};

// What is the same for every comparison: the value fields with their headings, and
// the bits of each byte that the name or a value field reads.
struct Known {
    std::vector<Row> rows;
    std::vector<uint8_t> covered;
};

void cover(std::vector<uint8_t>& covered, const params::Field& field) {
    if (field.bytes == 0 || field.off >= covered.size()) return;
    const size_t end = std::min<size_t>(field.off + field.bytes, covered.size());
    if (field.kind == params::Kind::Name || field.bytes > 8 || field.hi < field.lo) {
        for (size_t at = field.off; at < end; at++) covered[at] = 0xFF;
        return;
    }
    // The field's bytes form one big-endian integer; bit 0 is the last byte's lowest.
    const uint32_t total_bits = field.bytes * 8;
    for (uint32_t bit = field.lo; bit <= field.hi && bit < total_bits; bit++) {
        const size_t at = field.off + field.bytes - 1 - bit / 8;
        if (at < end) covered[at] |= static_cast<uint8_t>(1u << (bit % 8));
    }
}

Known gather(const params::Object& object, std::span<const layout::EditorPage> pages) {
    Known known;
    known.covered.assign(object.size.value_or(0), 0);
    const std::vector<layout::Heading> headings = layout::headings(object.fields);
    for (size_t i = 0; i < object.fields.size(); i++) {
        const params::Field& field = object.fields[i];
        if (field.is_value()) known.rows.push_back({&field, layout::page_of(field.section, pages), headings[i]});
        if (field.is_value() || field.kind == params::Kind::Name) cover(known.covered, field);
    }
    return known;
}

const Known& known(const params::Object& object) {
    static const Known program = gather(params::object("program"), layout::pages_of("program"));
    static const Known combination = gather(params::object("combi"), layout::pages_of("combi"));
    if (&object == &params::object("combi")) return combination;
    return program;
}

std::string program_name(std::span<const uint8_t> data) {
    Program program;
    program.data.assign(data.begin(), data.begin() + std::min(data.size(), sysex::kNameLength));
    return program.name();
}

}  // namespace

Comparison compare(std::span<const uint8_t> a, std::span<const uint8_t> b, const params::Object& object) {
    const Known& k = known(object);
    Comparison comparison;
    if (std::string name_a = program_name(a), name_b = program_name(b); name_a != name_b)
        comparison.name = NameDifference{std::move(name_a), std::move(name_b)};
    for (const Row& row : k.rows) {
        const int64_t value_a = row.field->get(a), value_b = row.field->get(b);
        if (value_a == value_b) continue;
        std::string shown_a = row.field->format(value_a), shown_b = row.field->format(value_b);
        if (shown_a == shown_b) continue;
        comparison.values.push_back({row.field, row.page, row.heading.group, row.heading.label, value_a, value_b,
                                     std::move(shown_a), std::move(shown_b)});
    }
    const size_t size = std::max(a.size(), b.size());
    for (size_t at = 0; at < size; at++) {
        const uint8_t byte_a = at < a.size() ? a[at] : 0, byte_b = at < b.size() ? b[at] : 0;
        const uint8_t uncovered = at < k.covered.size() ? static_cast<uint8_t>(~k.covered[at]) : 0xFF;
        if ((byte_a ^ byte_b) & uncovered) comparison.bytes.push_back({at, byte_a, byte_b});
    }
    return comparison;
}

std::string byte_label(size_t offset) { return "byte " + std::to_string(offset); }

std::string describe(const ByteDifference& difference) {
    return byte_label(difference.offset) + ": " + hex_byte(difference.a) + " \u2192 " + hex_byte(difference.b);
}

std::vector<GroupDifferences> by_page_and_group(const Comparison& comparison) {
    std::vector<GroupDifferences> groups;
    for (const ValueDifference& row : comparison.values) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const GroupDifferences& g) {
            return g.page == row.page && g.group == row.group;
        });
        if (group == groups.end()) {
            groups.push_back({row.page, row.group, {}});
            group = groups.end() - 1;
        }
        group->rows.push_back(&row);
    }
    // Stable: groups of a page keep the order of their first differing fields.
    std::stable_sort(groups.begin(), groups.end(), [](const GroupDifferences& x, const GroupDifferences& y) {
        return x.page.value_or(~0u) < y.page.value_or(~0u);
    });
    return groups;
}

}  // namespace library
