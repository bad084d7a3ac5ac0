// Typed text read back into values: whatever a field shows can be typed into it.
#include <gtest/gtest.h>

#include "params/display.hpp"
#include "params/map.hpp"
#include "rows.hpp"

namespace {

params::Field pan() {
    params::Field field = rows::number(0, 127);
    field.show = params::Show::Labels;
    field.end_texts = params::EndTexts{"L001", "R127"};
    field.min_text = "Random";
    return field;
}

params::Field waveform() {
    static constexpr params::ValueName kWaves[] = {{0, "Triangle"}, {1, "Saw"}, {2, "Square"}, {3, "Sine"}};
    return rows::choice(0, 3, kWaves);
}

TEST(TypedText, EveryShownValueOfTheMapReadsBackAsItself) {
    size_t checked = 0;
    for (const params::NamedObject& object : params::map().objects) {
        for (const params::Field& field : object.object.fields) {
            if (!field.is_value()) continue;
            std::vector<int64_t> values = {field.min, field.max, (field.min + field.max) / 2, field.min + 1,
                                           field.max - 1};
            for (const params::ValueName& name : field.choices) values.push_back(name.value);
            for (const params::ValueName& name : field.extra) values.push_back(name.value);
            if (field.max - field.min <= 300)
                for (int64_t v = field.min; v <= field.max; v++) values.push_back(v);
            for (int64_t value : values) {
                if (!field.documented(value)) continue;
                const std::string shown = field.format(value);
                const common::Expected<params::TypedValue> typed = field.parse(shown);
                ASSERT_TRUE(typed.ok()) << object.name << " " << field.name << " \"" << shown << "\": " << typed.error();
                EXPECT_EQ(typed->value, value) << object.name << " " << field.name << " \"" << shown << "\"";
                EXPECT_EQ(typed->note, "") << object.name << " " << field.name << " \"" << shown << "\"";
                checked++;
            }
        }
    }
    EXPECT_GT(checked, 10000u);
}

params::Field mid_freq() {
    params::Field field = rows::number(0, 31);
    field.show = params::Show::Labels;
    field.end_texts = params::EndTexts{"100[Hz]", "10.0k[Hz]"};
    return field;
}

params::Field percent() {
    params::Field field = rows::number(0, 100);
    field.scale = params::Scale{0.0, 100.0, 0, "%", {}};
    return field;
}

TEST(TypedText, TrickyCases) {
    const std::string step17 =
        "Step 17, the nearest to 1.2 kHz if the steps rise evenly in pitch from 100 Hz to 10.0 kHz";
    struct Case {
        const char* field_name;
        params::Field field;
        const char* text;
        int64_t value;
        std::string note;
    };
    const Case cases[] = {
        {"LowGain", rows::low_gain(), "+5.0 dB", 10, ""},
        {"LowGain", rows::low_gain(), "5 dB", 10, ""},
        {"LowGain", rows::low_gain(), " 5db ", 10, ""},
        {"LowGain", rows::low_gain(), "-18", -36, ""},
        {"LowGain", rows::low_gain(), "+30 dB", 36, "Clamped to +18.0 dB"},
        {"LowGain", rows::low_gain(), "#10", 10, ""},
        {"LowGain", rows::low_gain(), "#99", 36, "Clamped to +18.0 dB"},
        {"Notes 1 Note", rows::chord_note(), "C4", 60, ""},
        {"Notes 1 Note", rows::chord_note(), "g#-1", 8, ""},
        {"Notes 1 Note", rows::chord_note(), "Bb3", 58, ""},
        {"Notes 1 Note", rows::chord_note(), "C10", 127, "Clamped to G9"},
        {"Notes 1 Note", rows::chord_note(), "off", -1, ""},
        {"Notes 1 Note", rows::chord_note(), "60", 60, ""},
        {"Pan", pan(), "L32", 32, ""},
        {"Pan", pan(), "C064", 64, ""},
        {"Pan", pan(), "c", 64, ""},
        {"Pan", pan(), "R100", 100, ""},
        {"Pan", pan(), "Random", 0, ""},
        {"Pan", pan(), "ran", 0, ""},
        {"Pan", pan(), "L000", 1, "Clamped to L001"},
        {"Pan", pan(), "R200", 127, "Clamped to R127"},
        {"Pan", pan(), "64", 64, ""},
        {"Tempo", rows::tempo(), "65.82", 6582, ""},
        {"Tempo", rows::tempo(), "+120", 12000, ""},
        {"Tempo", rows::tempo(), "20", 4000, "Clamped to 40.00"},
        {"Waveform", waveform(), "saw", 1, ""},
        {"Waveform", waveform(), "tri", 0, ""},
        {"Waveform", waveform(), "SQ", 2, ""},
        {"Waveform", waveform(), "2", 2, ""},
        {"Velocity", rows::velocity(), "Step", 129, ""},
        {"Velocity", rows::velocity(), "k", 128, ""},
        {"Velocity", rows::velocity(), "300", 127, "Clamped to 127"},
        {"Velocity", rows::velocity(), "0", 1, "Clamped to 1"},
        {"Detune", rows::detune(), "+100", 100, ""},
        {"Detune", rows::detune(), "-7.5", -8, ""},
        {"Detune", rows::detune(), "1e300", 1200, "Clamped to +1200"},
        {"Thickness", rows::thickness(), "0ff", 0, ""},
        {"LFO1 Frequency", rows::lfo_frequency(), "20.00 Hz", 230, ""},
        {"Effect Type", rows::effect_type(), "012", 12, ""},
        {"Effect Type", rows::effect_type(), "No Eff", 0, ""},
        {"Effect Type", rows::effect_type(), "171", 170, "Clamped to " + params::effect_name(170)},
        // A value shown with a unit takes that unit: a frequency between the named ends takes
        // the nearest step.
    };
    for (const Case& c : cases) {
        const common::Expected<params::TypedValue> typed = c.field.parse(c.text);
        ASSERT_TRUE(typed.ok()) << c.field_name << " \"" << c.text << "\": " << typed.error();
        EXPECT_EQ(typed->value, c.value) << c.field_name << " \"" << c.text << "\"";
        EXPECT_EQ(typed->note, c.note) << c.field_name << " \"" << c.text << "\"";
    }
}

// A value shown with a unit reads back as itself; a unit the field does not show is refused
// (typed frequencies between the named ends are among the tricky cases).
TEST(TypedText, UnitsAsShown) {
    const std::pair<const char*, params::Field> with_units[] = {
        {"MidFreq", mid_freq()}, {"LFO1 Frequency", rows::lfo_frequency()}, {"LowGain", rows::low_gain()},
        {"Percent", percent()}};
    for (const auto& [name, field] : with_units)
        for (int64_t value = field.min; value <= field.max; value++) {
            const std::string shown = field.format(value);
            const common::Expected<params::TypedValue> typed = field.parse(shown);
            ASSERT_TRUE(typed.ok()) << name << " \"" << shown << "\": " << typed.error();
            EXPECT_EQ(*typed, (params::TypedValue{value, ""})) << name << " \"" << shown << "\"";
        }

    // A unit the field does not show is refused, the value kept.
    EXPECT_FALSE(percent().parse("50 dB").ok());
    EXPECT_FALSE(mid_freq().parse("1 MHz").ok());
    EXPECT_FALSE(rows::low_gain().parse("1.2 kHz").ok());
    EXPECT_FALSE(rows::number(0, 99).parse("50%").ok());
}

TEST(TypedText, UnreadableTextSaysWhy) {
    struct Case {
        const char* field_name;
        params::Field field;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"Level", rows::number(0, 127), "abc", "\u201cabc\u201d is not a value here. Type 0 \u2026 127."},
        {"Level", rows::number(0, 127), "", "Type 0 \u2026 127."},
        {"Level", rows::number(0, 127), "12 dB", "\u201c12 dB\u201d is not a value here. Type 0 \u2026 127."},
        {"LowGain", rows::low_gain(), "5 Hz",
         "\u201c5 Hz\u201d is not a value here. Type -18.0 dB \u2026 +18.0 dB."},
        {"Waveform", waveform(), "s", "\u201cs\u201d could be Saw, Square or Sine: type more of the name."},
        {"Waveform", waveform(), "7", "\u201c7\u201d is not a value here. Type Triangle, Saw, Square, Sine."},
        {"Waveform", waveform(), "#7", "\u201c#7\u201d is not one of Triangle, Saw, Square, Sine."},
        {"Pan", pan(), "R10",
         "\u201cR10\u201d is not on that side: left is L001 \u2026 L063, centre C064, right R065 \u2026 R127."},
        {"Pan", pan(), "Lx", "\u201cLx\u201d is not a value here. Type Random, L001 \u2026 R127."},
        {"Tempo", rows::tempo(), "#", "After \u201c#\u201d comes the stored number, as #12."},
    };
    for (const Case& c : cases) {
        const common::Expected<params::TypedValue> typed = c.field.parse(c.text);
        ASSERT_FALSE(typed.ok()) << c.field_name << " \"" << c.text << "\" read as " << typed->value;
        EXPECT_EQ(typed.error(), c.error) << c.field_name << " \"" << c.text << "\"";
    }
}

TEST(RangeText, TheValuesAsTheM50ShowsThem) {
    static constexpr params::ValueName kScales[] = {{0, "Equal Temperament"}, {1, "Pure Major"}, {2, "Pure Minor"},
                                                    {3, "Arabic"}, {4, "Pythagoras"}, {5, "Werckmeister"},
                                                    {6, "Kirnberger"}, {7, "Slendro"}};
    struct Case {
        const char* field_name;
        params::Field field;
        const char* text;
    };
    const Case cases[] = {
        {"On/Off", rows::on_off(), "Off, On"},
        {"Scale Type", rows::choice(0, 7, kScales), "Equal Temperament, Pure Major \u2026 Slendro (8 choices)"},
        {"LowGain", rows::low_gain(), "-18.0 dB \u2026 +18.0 dB"},
        {"Notes 1 Note", rows::chord_note(), "Off, C-1 \u2026 G9"},
        {"Pan", pan(), "Random, L001 \u2026 R127"},
        {"Velocity", rows::velocity(), "1 \u2026 127, Key, Step"},
        {"Detune", rows::detune(), "-1200 \u2026 +1200"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.field.range_text(), c.text) << c.field_name;
}

TEST(PanDisplay, LeftCentreRightWithTheStoredNumber) {
    const params::Field field = pan();
    EXPECT_EQ(field.format(0), "Random");
    EXPECT_EQ(field.format(1), "L001");
    EXPECT_EQ(field.format(63), "L063");
    EXPECT_EQ(field.format(64), "C064");
    EXPECT_EQ(field.format(65), "R065");
    EXPECT_EQ(field.format(127), "R127");
}

}  // namespace
