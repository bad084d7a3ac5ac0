// The map compiled into the executable.
#include <gtest/gtest.h>

#include <algorithm>

#include "params/display.hpp"
#include "params/map.hpp"
#include "../data/object_counts.hpp"

namespace {

const params::Field& program_field(const std::string& name, uint32_t off) {
    for (const auto& field : params::object("program").fields)
        if (field.name == name && field.off == off) return field;
    ADD_FAILURE() << "no program field " << name << " at " << off;
    static const params::Field none;
    return none;
}

TEST(ShippedMap, ObjectsAndTheirCounts) {
    for (const auto& c : shipped::kObjectCounts) {
        const params::Object& object = params::object(c.object);
        EXPECT_EQ(object.size, c.size) << c.object;
        EXPECT_EQ(object.fields.size(), c.fields) << c.object;
        EXPECT_EQ(object.effects.size(), c.effects) << c.object;
        std::map<params::Kind, size_t> kinds;
        size_t values = 0;
        for (const auto& field : object.fields) {
            kinds[field.kind]++;
            values += field.is_value();
        }
        EXPECT_EQ(kinds[params::Kind::Name], c.name) << c.object;
        EXPECT_EQ(kinds[params::Kind::Number], c.number) << c.object;
        EXPECT_EQ(kinds[params::Kind::Choice], c.choice) << c.object;
        EXPECT_EQ(kinds[params::Kind::Fixed], c.fixed) << c.object;
        EXPECT_EQ(kinds[params::Kind::Array], c.array) << c.object;
        EXPECT_EQ(values, c.number + c.choice) << c.object;
    }
}

// The rows transcribed with a "?" reach the compiled fields, and only they.
TEST(ShippedMap, UncertainRowsAreUnchecked) {
    struct Case {
        const char* object;
        const char* name;
        uint32_t off;
        bool unchecked;
    };
    const Case cases[] = {
        {"program", "Chain Level", 91, true},   {"program", "Effect Type", 88, false},
        {"combi", "Cutoff", 822, true},         {"combi", "Cutoff", 822 + 15 * 115, true},
        {"combi", "Program No.", 789, false},   {"combi", "Key Zone Top", 801 + 15 * 115, false},
        {"global", "Beep Enable", 4, true},
    };
    for (const Case& c : cases) {
        const params::Field* found = nullptr;
        for (const auto& field : params::object(c.object).fields)
            if (field.name == c.name && field.off == c.off) found = &field;
        ASSERT_NE(found, nullptr) << c.object << " " << c.name << " at " << c.off;
        EXPECT_EQ(found->unchecked, c.unchecked) << c.object << " " << c.name << " at " << c.off;
    }
    // As many as data/README.md lists.
    const std::pair<const char*, size_t> counts[] = {{"program", 258}, {"combi", 668}, {"drumkit", 6}, {"global", 23}};
    for (auto [object, count] : counts) {
        const auto& fields = params::object(object).fields;
        EXPECT_EQ(size_t(std::count_if(fields.begin(), fields.end(), [](const auto& f) { return f.unchecked; })), count)
            << object;
    }
}

TEST(ShippedMap, ProgramValueFieldsFitTheCodec) {
    for (const auto& field : params::object("program").fields) {
        EXPECT_LE(field.off + field.bytes, 1786u) << field.name;
        if (!field.is_value()) continue;
        EXPECT_TRUE(field.bytes == 1 || field.bytes == 2 || field.bytes == 4) << field.name;
        EXPECT_LE(field.lo, field.hi) << field.name;
        EXPECT_LT(field.hi, field.bytes * 8) << field.name;
    }
}

TEST(ShippedMap, EffectNames) {
    EXPECT_EQ(params::map().effect_names.size(), 171u);
    const std::pair<int64_t, const char*> cases[] = {
        {0, "000 No Effect"},           {1, "001 Stereo Compressor"}, {29, "029 Multitap Cho/Delay"},
        {161, "161 Multitap Cho/Delay"}, {76, "076 Early Reflections"}, {170, "170 Early Reflections"},
        {171, "171"},                   {-1, "-01"},
    };
    for (auto [type, text] : cases) EXPECT_EQ(params::effect_name(type), text);
}

TEST(ShippedMap, DisplayTable) {
    struct Case {
        const char* name;
        uint32_t off;
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {"Effect Type", 88, 0, "000 No Effect"},
        {"Effect Type", 88, 171, "171 (undocumented)"},
        {"On/Off", 89, 1, "On"},
        {"Bus Select", 93, 3, "3 (undocumented)"},
        {"LFO1 Frequency", 616, 1, "0.02"},
        {"LFO1 Frequency", 616, 230, "20.00 Hz"},
        {"LFO1 Frequency", 616, 100, "100"},
        // LFO BPM is stored 3999 … 30000, as its hex range says; 30000 is the top, 300.00.
        {"LFO1 BPM", 618, 30000, "300.00"},
        {"LFO1 BPM", 618, 3999, "MIDI"},
        {"LFO1 BPM", 618, 4000, "40.00"},
        {"LFO1 BPM", 618, 12000, "120.00"},
        {"LFO2 BPM", 626, 30000, "300.00"},
        {"LFO2 BPM", 626, 30001, "30001 (undocumented)"},
        {"Pan", 810, 0, "Random"},
        {"Pan", 810, 127, "R127"},
        {"Notes 1 Note", 648, -1, "Off"},
        {"Notes 1 Note", 648, 60, "C4"},
        {"Tempo", 792, 12000, "120.00"},
        {"Velocity", 805, 128, "Key"},
        {"LowGain", 815, 1, "+0.5 dB"},
        {"LowGain", 815, 0, "0.0 dB"},
        {"LowGain", 815, -36, "-18.0 dB"},
        {"Detune", 820, 100, "+100"},
        {"Detune", 820, 0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(program_field(c.name, c.off).format(c.value), c.text) << c.name << " " << c.value;

    size_t thickness = 0;
    for (const auto& field : params::object("program").fields) {
        if (field.name != "Thickness") continue;
        thickness++;
        EXPECT_EQ(field.format(0), "0ff");
    }
    EXPECT_GT(thickness, 0u);
}

}  // namespace
