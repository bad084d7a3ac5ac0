#include <gtest/gtest.h>

#include <limits>

#include "params/display.hpp"
#include "rows.hpp"

namespace {

TEST(FieldFormat, DisplayTable) {
    struct Case {
        const char* field_name;
        params::Field field;
        int64_t value;
        std::string text;
    };
    const Case cases[] = {
        {"Effect Type", rows::effect_type(), 171, "171 (undocumented)"},
        {"On/Off", rows::on_off(), 1, "On"},
        {"Bus Select", rows::bus_select(), 3, "3 (undocumented)"},
        {"Bus Select", rows::bus_select(), 7, "Off"},
        {"LFO1 Frequency", rows::lfo_frequency(), 1, "0.02"},
        {"LFO1 Frequency", rows::lfo_frequency(), 230, "20.00 Hz"},
        {"LFO1 Frequency", rows::lfo_frequency(), 100, "100"},
        {"Notes 1 Note", rows::chord_note(), -1, "Off"},
        {"Notes 1 Note", rows::chord_note(), 60, "C4"},
        {"Notes 1 Note", rows::chord_note(), 128, "128 (undocumented)"},
        {"Tempo", rows::tempo(), 12000, "120.00"},
        {"Tempo", rows::tempo(), 4000, "40.00"},
        {"Velocity", rows::velocity(), 128, "Key"},
        {"Velocity", rows::velocity(), 0, "0 (undocumented)"},
        {"LowGain", rows::low_gain(), 1, "+0.5 dB"},
        {"LowGain", rows::low_gain(), 0, "0.0 dB"},
        {"LowGain", rows::low_gain(), -36, "-18.0 dB"},
        {"LowGain", rows::low_gain(), 36, "+18.0 dB"},
        {"Detune", rows::detune(), 100, "+100"},
        {"Detune", rows::detune(), 0, "0"},
        {"Detune", rows::detune(), -100, "-100"},
        {"Thickness", rows::thickness(), 0, "0ff"},
        {"Thickness", rows::thickness(), 1, "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.field.format(c.value), c.text) << c.field_name << " " << c.value;
}

TEST(FieldFormat, RuleOrder) {
    // A named state wins over everything, even outside min ... max.
    auto named = rows::chord_note();
    static constexpr params::ValueName kFar[] = {{200, "Far"}};
    named.extra = kFar;
    EXPECT_EQ(named.format(200), "Far");

    // A negative note falls through to the plain number with its sign.
    auto note = rows::number(-5, 127);
    note.is_signed = true;
    note.show = params::Show::Note;
    EXPECT_EQ(note.format(-3), "-3");
    EXPECT_EQ(note.format(0), "C-1");

    // Labels need their ends; at an inner value the scale applies.
    auto labels = rows::number(0, 10);
    labels.show = params::Show::Labels;
    EXPECT_EQ(labels.format(0), "0");
    labels.end_texts = params::EndTexts{"low", "high"};
    labels.scale = params::Scale{0.0, 1.0, 1, "", {}};
    EXPECT_EQ(labels.format(10), "high");
    EXPECT_EQ(labels.format(5), "0.5");

    // No scale when min is not below max.
    auto flat = rows::number(5, 5);
    flat.scale = params::Scale{0.0, 1.0, 0, "", {}};
    EXPECT_EQ(flat.format(5), "5");
}

TEST(FieldFormat, ScaleRoundsCorrectlyAndSurvivesExtremes) {
    auto scale = rows::number(0, 3);
    scale.scale = params::Scale{0.0, 1.0, 0, "", {}};
    EXPECT_EQ(scale.format(1), "0");  // 0.333...
    EXPECT_EQ(scale.format(2), "1");  // 0.666...
    scale.scale->decimals = 3;
    EXPECT_EQ(scale.format(2), "0.667");

    auto wide = rows::number(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    wide.scale = params::Scale{-1.0, 1.0, 1, "", {}};
    EXPECT_EQ(wide.format(std::numeric_limits<int64_t>::max()), "+1.0");
    EXPECT_EQ(wide.format(std::numeric_limits<int64_t>::min()), "-1.0");

    auto many = rows::number(0, 1);
    many.scale = params::Scale{0.0, 1.0, 4000000000u, "", {}};
    EXPECT_EQ(many.format(1).substr(0, 4), "1.00");
}

TEST(NoteName, OctavesAndNegativeNotes) {
    const std::pair<int64_t, const char*> cases[] = {
        {60, "C4"}, {0, "C-1"}, {127, "G9"}, {61, "C#4"}, {-13, "B-3"}, {11, "B-1"}, {-1, "B-2"}, {-12, "C-2"},
        {std::numeric_limits<int64_t>::min(), "E-768614336404564652"},
    };
    for (auto [note, name] : cases) EXPECT_EQ(params::note_name(note), name) << note;
}

TEST(EffectName, PaddedNumberWithoutAName) {
    // The names themselves come from the shipped map; without an entry only the number shows.
    const std::pair<int64_t, const char*> cases[] = {
        {171, "171"}, {-1, "-01"}, {7000, "7000"}, {-100, "-100"},
    };
    for (auto [type, text] : cases) EXPECT_EQ(params::effect_name(type), text) << type;
}

}  // namespace
