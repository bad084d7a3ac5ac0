#pragma once
// What the editor page shows, worked out without drawing anything: the pages, the
// groups of a page or a search, their columns, the envelope curve and typed input.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/palette.hpp"
#include "params/map.hpp"

namespace layout {

using params::Field;

// The colour of searched fields that lie on no page.
inline constexpr Colour kAccent = palette::accent;

struct EditorPage {
    std::string_view name;
    Colour colour;
    std::span<const std::string_view> sections;
};

// A Program's six pages, in tab order; the index is the App's `page`.
extern const std::array<EditorPage, 6> editor_pages;
// A Combination's pages, from the map's "combi" object, in tab order.
extern const std::array<EditorPage, 5> combination_pages;
// The Combination page of its 16 timbres.
inline constexpr unsigned kTimbresPage = 1;

// The pages of the map's object: "combi" has the Combination's, any other the Program's.
std::span<const EditorPage> pages_of(std::string_view object);

// The page whose sections hold this section exactly.
std::optional<unsigned> page_of(std::string_view section, std::span<const EditorPage> pages = editor_pages);

struct ParamGroup {
    std::string title;
    Colour colour;
    std::vector<const Field*> fields;  // document order
    std::vector<std::string> labels;   // one a field, when the group was gathered
};

// The value fields of a page, or of every page when the search is not empty, gathered
// into titled groups in the order of their first fields.
std::vector<ParamGroup> gather_groups(std::span<const Field> fields, unsigned page,
                                      std::string_view search, std::span<const EditorPage> pages = editor_pages);

// Column layout: 318-point columns 12 points apart.
inline constexpr float kColumnWidth = 318.0f;
inline constexpr float kColumnGap = 12.0f;

struct GroupColumn {
    double height = 0.0;
    std::vector<size_t> groups;  // indices into the group list, in the order placed
};

double estimated_height(const ParamGroup& group);
// The columns that fit a width in points.
size_t column_count(double width);
// The groups in their order, top to bottom, column by column: each column a run of the
// list, cut where the columns' heights are most even (the earlier columns fuller on a tie).
std::vector<GroupColumn> pack_columns(std::span<const ParamGroup> groups, size_t columns);
// The columns of a width in pixels, drawn at this content scale (pixels per point).
std::vector<GroupColumn> columns_for_width(std::span<const ParamGroup> groups, double pixels, double scale);

// The envelope curve of a group, inside a rectangle 64 points high.
inline constexpr float kEnvelopeHeight = 64.0f;

struct Point {
    double x = 0.0, y = 0.0;
};
struct EnvelopeCurve {
    bool two_sided = false;
    double baseline = 0.0;  // the centre line of a two-sided curve
    std::array<Point, 6> points;
};

// Nothing when the group lacks one of the four times.
std::optional<EnvelopeCurve> envelope_curve(std::span<const Field* const> fields,
                                            std::span<const uint8_t> data, Point top_left,
                                            double width);

}  // namespace layout
