#include "layout/editor_layout.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/ascii.hpp"
#include "layout/titles.hpp"

namespace layout {

namespace {

constexpr std::string_view kCommonSections[] = {"PROGRAM COMMON", "PCM OSC COMMON", "CONTROLLER"};
constexpr std::string_view kOsc1Sections[] = {"PCM OSC1 STORAGE"};
constexpr std::string_view kOsc2Sections[] = {"PCM OSC2 STORAGE"};
constexpr std::string_view kEffectSections[] = {
    "INSERT EFFECT 1", "INSERT EFFECT 2", "INSERT EFFECT 3", "INSERT EFFECT 4",
    "INSERT EFFECT 5", "MASTER EFFECT",   "TOTAL EFFECT",    "EFFECT LFO"};
constexpr std::string_view kArpeggiatorSections[] = {"ARPEGGIATOR"};
constexpr std::string_view kDrumTrackSections[] = {"DRUM TRACK", "DRUM TRACK PROG TIMBRE"};
constexpr std::string_view kCombinationCommonSections[] = {"COMBI COMMON", "CONTROLLER"};
constexpr std::string_view kTimbreSections[] = {"TIMBRE"};

}  // namespace

const std::array<EditorPage, 6> editor_pages = {{
    {"COMMON", palette::accent, kCommonSections},
    {"OSC 1", palette::osc1, kOsc1Sections},
    {"OSC 2", palette::osc2, kOsc2Sections},
    {"EFFECTS", palette::effects, kEffectSections},
    {"ARPEGGIATOR", palette::success, kArpeggiatorSections},
    {"DRUM TRACK", palette::drum_track, kDrumTrackSections},
}};

const std::array<EditorPage, 5> combination_pages = {{
    {"COMMON", palette::accent, kCombinationCommonSections},
    {"TIMBRES", palette::osc1, kTimbreSections},
    {"EFFECTS", palette::effects, kEffectSections},
    {"ARPEGGIATORS", palette::success, kArpeggiatorSections},
    {"DRUM TRACK", palette::drum_track, kDrumTrackSections},
}};

std::span<const EditorPage> pages_of(std::string_view object) {
    if (object == "combi") return combination_pages;
    return editor_pages;
}

std::optional<unsigned> page_of(std::string_view section, std::span<const EditorPage> pages) {
    for (unsigned i = 0; i < pages.size(); i++)
        for (std::string_view s : pages[i].sections)
            if (s == section) return i;
    return std::nullopt;
}

std::vector<ParamGroup> gather_groups(std::span<const Field> fields, unsigned page,
                                      std::string_view search, std::span<const EditorPage> pages) {
    const bool searching = !search.empty();
    const std::vector<Heading> heads = headings(fields);
    std::vector<ParamGroup> groups;
    for (size_t i = 0; i < fields.size(); i++) {
        const Field& field = fields[i];
        if (!field.is_value()) continue;
        const std::optional<unsigned> field_page = page_of(field.section, pages);
        if (searching) {
            // OSC 2's rows are found by the headings of the OSC 1 rows they repeat.
            const auto holds = [&](std::string_view text) { return common::ascii::contains_ignoring_case(text, search); };
            if (!holds(field.name) && !holds(sub_heading(field)) && !holds(sub_heading(*heads[i].model))) continue;
        } else if (field_page != page) {
            continue;
        }
        const std::string& title = heads[i].group;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const ParamGroup& g) { return g.title == title; });
        if (group == groups.end()) {
            const Colour colour = field_page ? pages[*field_page].colour : kAccent;
            groups.push_back({title, colour, {}, {}});
            group = groups.end() - 1;
        }
        group->fields.push_back(&field);
        group->labels.push_back(heads[i].label);
    }
    return groups;
}

double estimated_height(const ParamGroup& group) {
    double height = 30.0 * static_cast<double>(group.fields.size()) + 44.0 + 12.0;
    if (std::string_view(group.title).ends_with(" EG")) height += 72.0;
    return height;
}

size_t column_count(double width) {
    const double count = std::floor((width + kColumnGap) / (kColumnWidth + kColumnGap));
    return count >= 1.0 ? static_cast<size_t>(count) : 1;  // also when the width is not a number
}

std::vector<GroupColumn> pack_columns(std::span<const ParamGroup> groups, size_t columns) {
    const size_t count = std::max<size_t>(columns, 1);
    const size_t n = groups.size();
    std::vector<double> before(n + 1, 0.0);  // before[i]: the height of the first i groups
    for (size_t i = 0; i < n; i++) before[i + 1] = before[i] + estimated_height(groups[i]);
    // cost[c][i]: the least sum of squared column heights the first i groups make in c + 1
    // columns (the most even columns); cut[c][i]: where the last of those columns starts.
    constexpr double kNone = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> cost(count, std::vector<double>(n + 1, kNone));
    std::vector<std::vector<size_t>> cut(count, std::vector<size_t>(n + 1, 0));
    for (size_t i = 0; i <= n; i++) cost[0][i] = before[i] * before[i];
    for (size_t c = 1; c < count; c++)
        for (size_t i = 0; i <= n; i++)
            for (size_t start = i + 1; start-- > 0;) {  // the latest start first: earlier columns fuller on a tie
                const double last = before[i] - before[start];
                const double total = cost[c - 1][start] + last * last;
                if (total < cost[c][i]) {
                    cost[c][i] = total;
                    cut[c][i] = start;
                }
            }
    std::vector<GroupColumn> packed(count);
    size_t end = n;
    for (size_t c = count; c-- > 0;) {
        const size_t start = c == 0 ? 0 : cut[c][end];
        for (size_t i = start; i < end; i++) packed[c].groups.push_back(i);
        packed[c].height = before[end] - before[start];
        end = start;
    }
    return packed;
}

std::vector<GroupColumn> columns_for_width(std::span<const ParamGroup> groups, double pixels, double scale) {
    return pack_columns(groups, column_count(scale > 0.0 ? pixels / scale : pixels));
}

namespace {

const Field* find_plain(std::span<const Field* const> fields, std::string_view name) {
    for (const Field* field : fields)
        if (field->name == name && !field->copy) return field;
    return nullptr;
}

bool has_named(std::span<const Field* const> fields, std::string_view name) {
    return std::any_of(fields.begin(), fields.end(), [&](const Field* f) { return f->name == name; });
}

}  // namespace

std::optional<EnvelopeCurve> envelope_curve(std::span<const Field* const> fields,
                                            std::span<const uint8_t> data, Point top_left,
                                            double width) {
    const Field* times[] = {find_plain(fields, "Attack Time"), find_plain(fields, "Decay Time"),
                            find_plain(fields, "Slope Time"), find_plain(fields, "Release Time")};
    if (std::find(std::begin(times), std::end(times), nullptr) != std::end(times)) return std::nullopt;
    // A negative time (only an undocumented value of a signed field could give one) would
    // run the curve backwards and could make the scale divide by zero.
    auto time = [&](int i) { return static_cast<double>(std::max<int64_t>(0, times[i]->get(data))); };
    auto level = [&](std::string_view name) {
        const Field* field = find_plain(fields, name);
        return field ? static_cast<double>(field->get(data)) : 0.0;
    };

    EnvelopeCurve curve;
    curve.two_sided = std::any_of(fields.begin(), fields.end(), [](const Field* f) {
        return f->name == "Start Level" && f->min < 0;
    });
    const double bottom = top_left.y + kEnvelopeHeight;
    const double y0 = curve.two_sided ? top_left.y + kEnvelopeHeight / 2 : bottom - 6.0;
    const double h = curve.two_sided ? 26.0 : 52.0;
    curve.baseline = y0;
    auto y = [&](double l) { return y0 - (l / 99.0) * h; };

    const double break_level = level("Break Level");
    const double sustain = has_named(fields, "Sustain Level") ? level("Sustain Level") : break_level;
    const double attack = time(0), decay = time(1), slope = time(2), release = time(3);
    const double k = (width - 12.0 - 30.0) / (attack + decay + slope + release + 1.0);

    auto& p = curve.points;
    p[0] = {top_left.x + 6.0, y(level("Start Level"))};
    p[1] = {p[0].x + k * attack, y(level("Attack Level"))};
    p[2] = {p[1].x + k * decay, y(break_level)};
    p[3] = {p[2].x + k * slope, y(sustain)};
    p[4] = {p[3].x + 30.0, y(sustain)};
    p[5] = {p[4].x + k * release, y(level("Release Level"))};
    return curve;
}

}  // namespace layout
