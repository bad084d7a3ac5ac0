// Pages, groups, columns, envelope curve and typed input of the editor page.
#include "layout/editor_layout.hpp"

#include <algorithm>
#include <numeric>
#include <string>

#include "params/map.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace layout {
namespace {

using params::Kind;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

Field make_field(std::string_view name, std::string_view section, std::string_view sub = {}, uint32_t off = 0,
                 Kind kind = Kind::Number) {
    Field f;
    f.off = off;
    f.bytes = 1;
    f.hi = 7;
    f.name = name;
    f.section = section;
    f.sub = sub;
    f.kind = kind;
    f.max = 127;
    return f;
}

std::vector<std::string> titles(const std::vector<ParamGroup>& groups) {
    std::vector<std::string> out;
    for (const ParamGroup& g : groups) out.push_back(g.title);
    return out;
}

std::vector<size_t> sizes(const std::vector<ParamGroup>& groups) {
    std::vector<size_t> out;
    for (const ParamGroup& g : groups) out.push_back(g.fields.size());
    return out;
}

constexpr Colour kCommon{233, 194, 74}, kOsc1{110, 160, 255}, kOsc2{90, 200, 210},
    kEffects{255, 111, 165}, kDrums{255, 145, 54};

TEST(EditorPages, SectionsBelongToTheirPageExactly) {
    EXPECT_EQ(page_of("CONTROLLER"), 0u);
    EXPECT_EQ(page_of("PCM OSC COMMON"), 0u);
    EXPECT_EQ(page_of("PCM OSC1 STORAGE"), 1u);
    EXPECT_EQ(page_of("PCM OSC2 STORAGE"), 2u);
    EXPECT_EQ(page_of("EFFECT LFO"), 3u);
    EXPECT_EQ(page_of("ARPEGGIATOR"), 4u);
    EXPECT_EQ(page_of("DRUM TRACK PROG TIMBRE"), 5u);
    EXPECT_EQ(page_of(""), std::nullopt);
    EXPECT_EQ(page_of("DRUM TRACK "), std::nullopt);
    EXPECT_EQ(page_of("arpeggiator"), std::nullopt);
    EXPECT_EQ(editor_pages[2].name, "OSC 2");
    EXPECT_EQ(editor_pages[5].colour, kDrums);
}

// A small program-like document: effects, two OSC storages, a common page and a stray section.
class Gathering : public ::testing::Test {
protected:
    void SetUp() override {
        fields = {
            make_field("Name", "", "", 0, Kind::Name),
            make_field("Effect Type", "INSERT EFFECT 1", "", 88),
            make_field("Channel", "INSERT EFFECT 1", "", 89, Kind::Fixed),
            make_field("On/Off", "INSERT EFFECT 1", "", 89, Kind::Choice),
            make_field("Effect Type", "INSERT EFFECT 2", "", 164),
            make_field("On/Off", "INSERT EFFECT 2", "INSERT EFFECT 2", 165, Kind::Choice),
            make_field("Effect Type", "MASTER EFFECT", "", 460),
            make_field("Chain", "MASTER EFFECT", "", 471),
            make_field("Effect Type", "MASTER EFFECT", "", 472),
            make_field("Return", "MASTER EFFECT", "", 539),
            make_field("Return 1", "MASTER EFFECT", "", 540),
            make_field("Pan", "TOTAL EFFECT", "", 600),
            make_field("Attack Time", "PCM OSC COMMON", "PCM OSC PITCH EG", 900),
            make_field("Attack Time", "PCM OSC1 STORAGE", "PCM OSC AMP EG", 1100),
            make_field("Decay Time", "PCM OSC1 STORAGE", "PCM OSC AMP EG", 1101),
            make_field("LowGain", "DRUM TRACK PROG TIMBRE", "TRACK EQ", 815),
            make_field("Attack Time", "PCM OSC2 STORAGE", "PCM OSC2 STORAGE", 1492),
            make_field("Gain", "PROGRAM COMMON", "TRACK EQ", 1000),
            make_field("Attack Time", "ELSEWHERE", "STRAY", 1700),
            make_field("\xC3\x89" "clat", "PROGRAM COMMON", "", 1001),  // "Éclat"
        };
    }
    std::vector<Field> fields;
};

TEST_F(Gathering, PageKeepsValueFieldsOfItsSectionsWithEffectTitles) {
    const std::vector<ParamGroup> groups = gather_groups(fields, 3, "");
    EXPECT_THAT(titles(groups), ElementsAre("INSERT EFFECT 1", "INSERT EFFECT 2", "Master Effect 1",
                                            "Master Effect 2", "Master Effect Returns", "TOTAL EFFECT"));
    // The fixed "Channel" stays out; the empty and the own-section sub-headings merge.
    EXPECT_THAT(sizes(groups), ElementsAre(2, 2, 2, 2, 1, 1));
    for (const ParamGroup& g : groups) EXPECT_EQ(g.colour, kEffects) << g.title;
    EXPECT_EQ(groups[1].fields[0], &fields[4]);
    EXPECT_EQ(groups[1].fields[1], &fields[5]);
}

TEST_F(Gathering, OscillatorPagesLeadTheirTitlesAndOsc2TakesOsc1sGroups) {
    EXPECT_THAT(titles(gather_groups(fields, 1, "")), ElementsAre("OSC 1 \u00B7 AMP EG"));
    EXPECT_THAT(titles(gather_groups(fields, 2, "")), ElementsAre("OSC 2 \u00B7 AMP EG"));
    EXPECT_THAT(titles(gather_groups(fields, 0, "")), ElementsAre("PITCH EG", "TRACK EQ", "PROGRAM COMMON"));
    EXPECT_TRUE(gather_groups(fields, 4, "").empty());
}

TEST_F(Gathering, SearchSpansPagesWithOscPrefixesAndAccentForStrayFields) {
    const std::vector<ParamGroup> groups = gather_groups(fields, 3, "ATTACK");
    EXPECT_THAT(titles(groups), ElementsAre("PITCH EG", "OSC 1 \u00B7 AMP EG", "OSC 2 \u00B7 AMP EG", "STRAY"));
    EXPECT_EQ(groups[0].colour, kCommon);
    EXPECT_EQ(groups[1].colour, kOsc1);
    EXPECT_EQ(groups[2].colour, kOsc2);
    EXPECT_EQ(groups[3].colour, kAccent);
}

TEST_F(Gathering, SearchMatchesSubHeadingsOsc2ByOsc1sAndTellsTheTwoEqsApart) {
    EXPECT_THAT(titles(gather_groups(fields, 0, "amp eg")), ElementsAre("OSC 1 \u00B7 AMP EG", "OSC 2 \u00B7 AMP EG"));
    const std::vector<ParamGroup> eq = gather_groups(fields, 0, "Track EQ");
    ASSERT_EQ(eq.size(), 2u);
    EXPECT_EQ(eq[0].title, "DRUM TRACK \u00B7 TRACK EQ");
    EXPECT_EQ(eq[0].colour, kDrums);
    EXPECT_THAT(eq[0].fields, ElementsAre(&fields[15]));
    EXPECT_EQ(eq[1].title, "TRACK EQ");
    EXPECT_EQ(eq[1].colour, kCommon);
    EXPECT_THAT(eq[1].fields, ElementsAre(&fields[17]));
}

TEST_F(Gathering, SearchLowerCasesLatinLettersAndMayFindNothing) {
    EXPECT_THAT(titles(gather_groups(fields, 3, "\xC3\x89" "CL")), ElementsAre("PROGRAM COMMON"));
    EXPECT_TRUE(gather_groups(fields, 0, "no such parameter").empty());
}

ParamGroup group_of(std::string title, size_t count) {
    static const Field field;
    return {std::move(title), {}, std::vector<const Field*>(count, &field), {}};
}

TEST(ColumnLayout, HeightsCountsAndPacking) {
    EXPECT_EQ(estimated_height(group_of("AMP EG", 33)), 1118.0);
    EXPECT_EQ(estimated_height(group_of("PITCH", 10)), 356.0);
    EXPECT_EQ(estimated_height(group_of("EG", 1)), 86.0);  // no " EG" ending

    struct Width {
        double width;
        size_t columns;
    } widths[] = {{812, 2}, {800, 2}, {300, 1}, {0, 1}, {-50, 1}, {318, 1}, {648, 2}, {990, 3}};
    for (const Width& w : widths) EXPECT_EQ(column_count(w.width), w.columns) << w.width;

    const std::vector<ParamGroup> groups = {group_of("A", 10), group_of("B", 2), group_of("C", 20)};
    const std::vector<GroupColumn> two = pack_columns(groups, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_THAT(two[0].groups, ElementsAre(0, 1));
    EXPECT_THAT(two[1].groups, ElementsAre(2));
    EXPECT_EQ(two[0].height, 356.0 + 116.0);
    EXPECT_EQ(two[1].height, 656.0);

    const std::vector<GroupColumn> three = pack_columns(groups, 3);
    EXPECT_THAT(three[0].groups, ElementsAre(0));
    EXPECT_THAT(three[1].groups, ElementsAre(1));
    EXPECT_THAT(three[2].groups, ElementsAre(2));

    // Equal heights: the earlier column takes more.
    const std::vector<ParamGroup> equal = {group_of("A", 1), group_of("B", 1), group_of("C", 1)};
    const std::vector<GroupColumn> tie = pack_columns(equal, 2);
    EXPECT_THAT(tie[0].groups, ElementsAre(0, 1));
    EXPECT_THAT(tie[1].groups, ElementsAre(2));

    // More columns than groups: the last ones stay empty.
    const std::vector<GroupColumn> wide = pack_columns(equal, 5);
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_THAT(wide[2].groups, ElementsAre(2));
    EXPECT_TRUE(wide[4].groups.empty());
    EXPECT_TRUE(pack_columns({}, 3)[0].groups.empty());
}

// Every page of the Program map, at content scales 1, 1.5 and 2 in a window as many pixels
// wide as three columns take at that scale: three columns, and reading them top to bottom,
// left to right, gives the groups in the map's order, no column taller than needed.
TEST(ColumnLayout, GroupsKeepTheMapsOrderColumnByColumnAtEveryScale) {
    const std::span<const Field> fields = params::object("program").fields;
    for (double scale : {1.0, 1.5, 2.0}) {
        const double pixels = (3 * kColumnWidth + 2 * kColumnGap + 40) * scale;
        for (unsigned page = 0; page < editor_pages.size(); page++) {
            SCOPED_TRACE(std::string(editor_pages[page].name) + " at " + std::to_string(scale));
            const std::vector<ParamGroup> groups = gather_groups(fields, page, "");
            const std::vector<GroupColumn> columns = columns_for_width(groups, pixels, scale);
            ASSERT_EQ(columns.size(), 3u);
            std::vector<size_t> order;
            double tallest = 0.0, total = 0.0, largest = 0.0;
            for (const GroupColumn& column : columns) {
                order.insert(order.end(), column.groups.begin(), column.groups.end());
                tallest = std::max(tallest, column.height);
            }
            for (const ParamGroup& group : groups) {
                total += estimated_height(group);
                largest = std::max(largest, estimated_height(group));
            }
            std::vector<size_t> expected(groups.size());
            std::iota(expected.begin(), expected.end(), size_t{0});
            EXPECT_EQ(order, expected);
            // No column is taller than an even share plus one group.
            EXPECT_LE(tallest, total / 3 + largest);
        }
    }
}

// One-byte fields at consecutive offsets, so values are plain bytes of the data.
struct Envelope {
    std::vector<Field> fields;
    std::vector<uint8_t> data;

    void add(std::string_view name, int64_t value, int64_t min = 0, std::optional<uint32_t> copy = {}) {
        Field f = make_field(name, "PCM OSC COMMON", "PCM OSC PITCH EG",
                             static_cast<uint32_t>(fields.size()));
        f.min = min;
        f.is_signed = min < 0;
        f.copy = copy;
        fields.push_back(f);
        data.push_back(static_cast<uint8_t>(value));
    }
    std::optional<EnvelopeCurve> curve(double width = 296) const {
        std::vector<const Field*> refs;
        for (const Field& f : fields) refs.push_back(&f);
        return envelope_curve(refs, data, {100, 200}, width);
    }
};

void expect_points(const EnvelopeCurve& curve, const std::array<Point, 6>& want) {
    for (size_t i = 0; i < 6; i++) {
        EXPECT_NEAR(curve.points[i].x, want[i].x, 1e-9) << "P" << i;
        EXPECT_NEAR(curve.points[i].y, want[i].y, 1e-9) << "P" << i;
    }
}

TEST(EnvelopeCurve, TwoSidedWithoutSustainHoldsAtBreakLevel) {
    Envelope e;
    e.add("Attack Time", 99, 0, 1);  // a repeat's copy is not the group's own time
    e.add("Start Level", -99, -99);
    e.add("Attack Time", 10);
    e.add("Attack Level", 99, -99);
    e.add("Decay Time", 20);
    e.add("Break Level", 50, -99);
    e.add("Slope Time", 30);
    e.add("Release Time", 40);
    e.add("Release Level", 0, -99);
    const std::optional<EnvelopeCurve> curve = e.curve();
    ASSERT_TRUE(curve);
    EXPECT_TRUE(curve->two_sided);
    EXPECT_EQ(curve->baseline, 232.0);
    const double k = 254.0 / 101.0, b = 232.0 - 50.0 / 99.0 * 26.0;
    expect_points(*curve, {{{106, 258},
                            {106 + 10 * k, 206},
                            {106 + 30 * k, b},
                            {106 + 60 * k, b},
                            {136 + 60 * k, b},
                            {136 + 100 * k, 232}}});
}

TEST(EnvelopeCurve, OneSidedWithoutReleaseLevelEndsOnTheBaseline) {
    Envelope e;
    e.add("Start Level", 0);
    e.add("Attack Time", 5);
    e.add("Attack Level", 99);
    e.add("Decay Time", 5);
    e.add("Break Level", 0);
    e.add("Slope Time", 5);
    e.add("Sustain Level", 33);
    e.add("Release Time", 5);
    const std::optional<EnvelopeCurve> curve = e.curve();
    ASSERT_TRUE(curve);
    EXPECT_FALSE(curve->two_sided);
    const double k = 254.0 / 21.0, y0 = 258.0, u = y0 - 33.0 / 99.0 * 52.0;
    expect_points(*curve, {{{106, y0},
                            {106 + 5 * k, 206},
                            {106 + 10 * k, y0},
                            {106 + 15 * k, u},
                            {136 + 15 * k, u},
                            {136 + 20 * k, y0}}});
}

TEST(EnvelopeCurve, ZeroTimesStackOnOneLineAndMissingTimesDrawNothing) {
    Envelope e;
    for (const char* name : {"Attack Time", "Decay Time", "Slope Time", "Release Time"}) e.add(name, 0);
    const std::optional<EnvelopeCurve> curve = e.curve(296);
    ASSERT_TRUE(curve);
    for (int i = 0; i < 4; i++) EXPECT_EQ(curve->points[i].x, 106.0) << i;
    EXPECT_EQ(curve->points[4].x, 136.0);
    EXPECT_EQ(curve->points[5].x, 136.0);

    Envelope partial;
    for (const char* name : {"Attack Time", "Decay Time", "Release Time"}) partial.add(name, 10);
    partial.add("Slope Time", 10, 0, 2);  // only a copy
    EXPECT_FALSE(partial.curve());
}

}  // namespace
}  // namespace layout
