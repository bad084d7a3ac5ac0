// How the generator reads Korg's value columns.
#include <gtest/gtest.h>

#include "params_gen.hpp"

namespace {

using params_gen::Derived;
using Names = std::map<std::string, std::string>;

struct Case {
    const char* text;
    uint32_t bytes;
    Derived want;
};

// The sign follows from the lower end: -36 to 36 is signed, 0 to 127 is not.
Derived number(int64_t min, int64_t max) {
    Derived d;
    d.kind = "number";
    d.min = min;
    d.max = max;
    d.is_signed = min < 0;
    return d;
}

// Here min and max are the lowest and highest listed values, and gaps between them are allowed:
// "0:L/R, 7:Off" spans 0 to 7 with only two choices.
Derived choice(int64_t min, int64_t max, Names choices) {
    Derived d = number(min, max);
    d.kind = "choice";
    d.choices = std::move(choices);
    return d;
}

// Takes the base by value and returns the changed copy, so a table row can state just the members
// that differ from a plain number.
Derived with(Derived d, auto change) {
    change(d);
    return d;
}

// Every other member keeps its default, so a row built with this also checks that no range, text
// or scale was derived.
Derived kind(const char* k) {
    Derived d;
    d.kind = k;
    return d;
}

// The part before the colon is the stored range in hex, as two's complement of the field's width
// when the values are signed. In one byte DC is 220 - 256 = -36 and 24 is 36; in two bytes FB50 is
// 64336 - 65536 = -1200 and 04B0 is 1200.
const Case cases[] = {
    {"00~~7F : 0~~127", 1, number(0, 127)},
    {"0:Off, 1:On", 1, choice(0, 1, {{"0", "Off"}, {"1", "On"}})},
    {"DC~~24 : -36:-18.0[db] ~~ +36:18.0[db]", 1, with(number(-36, 36), [](Derived& d) {
         // The scale holds the displayed numbers while min and max stay the stored ones, so 36 is
         // shown as 18.0. The end texts keep the unit in brackets; the unit member holds it
         // without them.
         d.shown = {-18.0, 18.0};
         d.decimals = 1;
         d.unit = "db";
         d.ends = {"-18.0[db]", "18.0[db]"};
     })},
    {"01~~7F : 1~~127, 80:Key, 81:Step", 1,
     with(number(1, 129), [](Derived& d) { d.extra = {{"128", "Key"}, {"129", "Step"}}; })},
    {"-1:Off, 0:C-1 ~~ 127:G9", 1, with(number(-1, 127), [](Derived& d) {
         // "zero" is the text of the lowest value, whatever that value is: here it belongs to -1,
         // and in the MIDI row below to 3999.
         d.show = "note";
         d.zero = "Off";
     })},
    {"00~~7F : 0:C-1 ~~ 127:G9", 1, with(number(0, 127), [](Derived& d) { d.show = "note"; })},
    // A leading named value: the scale and the end texts start at the next value.
    {"F9F~~7530 : 3999:MIDI, 4000:40.00~~24000:300.00", 2, with(number(3999, 24000), [](Derived& d) {
         d.zero = "MIDI";
         d.ends = {"40.00", "300.00"};
         d.shown = {40.0, 300.0};
         d.decimals = 2;
         // The scale runs from 4000, shown as 40.00, since 3999 is taken by the named value.
         // Without the start, 40.00 would be tied to 3999 and each shown value would be off.
         d.start = 4000;
     })},
    {"00~~7F : 0:Random, 1:L001 ~~ 127:R127", 1, with(number(0, 127), [](Derived& d) {
         d.zero = "Random";
         // The end texts are not plain numbers, so they are kept as labels and no scale is
         // expected.
         d.show = "labels";
         d.ends = {"L001", "R127"};
     })},
    {"01~~E6 : 1:0.02~~230:20.00Hz", 1, with(number(1, 230), [](Derived& d) {
         d.show = "labels";
         // These ends look numeric, yet the row expects labels and no scale, unlike the 40.00 to
         // 300.00 row below.
         d.ends = {"0.02", "20.00Hz"};
     })},
    {"FA0~~7530 : 4000:40.00~~30000:300.00", 2, with(number(4000, 30000), [](Derived& d) {
         d.shown = {40.0, 300.0};
         d.decimals = 2;
         d.ends = {"40.00", "300.00"};
     })},
    {"FB50~~04B0 : -1200~~+1200", 2, number(-1200, 1200)},
    {"00~~09 : 0:0ff, 1~~9", 1, with(number(0, 9), [](Derived& d) { d.zero = "0ff"; })},
    {"0:L/R, 7:Off", 1, choice(0, 7, {{"0", "L/R"}, {"7", "Off"}})},
    {"0:L/R, 1:IFX1, 2:IFX2, 3:IFX3, 4:IFX4, 5:IFX5, 12:OFF", 1,
     choice(0, 12, {{"0", "L/R"}, {"1", "IFX1"}, {"2", "IFX2"}, {"3", "IFX3"}, {"4", "IFX4"}, {"5", "IFX5"}, {"12", "OFF"}})},
    {"-2:-2[16'], -1:-1[8'], 0:+0[4'], 1:+1[2']", 1,
     choice(-2, 1, {{"-2", "-2[16']"}, {"-1", "-1[8']"}, {"0", "+0[4']"}, {"1", "+1[2']"}})},
    {"00~~AA : 0~~170 (Effect Type List)", 1, with(number(0, 170), [](Derived& d) { d.show = "effect"; })},
    {"00~~2C : 0~~44 (AMS List)", 1, number(0, 44)},
    {"10(fixed)", 1, kind("fixed")},
    {"20~~7E : ASCII, 24 characters", 24, kind("name")},
    {"18 x 24 bytes : ASCII", 432, kind("array")},
};

// Members are compared one at a time so that a failure names the member, and the trace adds the
// column text. A column that fails to parse ends the test there, because the result cannot be
// read.
TEST(ParamsGenDerive, KorgValueColumns) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = params_gen::derive(c.text, c.bytes);
        ASSERT_TRUE(got.ok()) << got.error();
        EXPECT_EQ(got->kind, c.want.kind);
        EXPECT_EQ(got->min, c.want.min);
        EXPECT_EQ(got->max, c.want.max);
        EXPECT_EQ(got->is_signed, c.want.is_signed);
        EXPECT_EQ(got->choices, c.want.choices);
        EXPECT_EQ(got->extra, c.want.extra);
        EXPECT_EQ(got->show, c.want.show);
        EXPECT_EQ(got->ends, c.want.ends);
        EXPECT_EQ(got->shown, c.want.shown);
        EXPECT_EQ(got->decimals, c.want.decimals);
        EXPECT_EQ(got->unit, c.want.unit);
        EXPECT_EQ(got->zero, c.want.zero);
        EXPECT_EQ(got->start, c.want.start);
    }
}

// "!" on a row: the printed decimal top of LFO BPM (24000) contradicts its hex range
// (F9F~~7530, 3999 … 30000); the hex ends hold and the printed texts stay.
TEST(ParamsGenDerive, HexEndsWhereTheDecimalEndContradictsThem) {
    // The last argument stands for the "!" mark. Without it the same text gives a maximum of
    // 24000, as the table above expects; with it the hex end 7530, which is 30000, wins.
    auto bpm = params_gen::derive("F9F~~7530 : 3999:MIDI, 4000:40.00~~24000:300.00", 2, true);
    ASSERT_TRUE(bpm.ok()) << bpm.error();
    EXPECT_EQ(bpm->min, 3999);
    EXPECT_EQ(bpm->max, 30000);
    EXPECT_EQ(bpm->ends, (std::vector<std::string>{"40.00", "300.00"}));

    // The mark is accepted only where there is a contradiction to settle. In the first text FA0
    // and 7530 equal 4000 and 30000, and the second has no hex range at all, so both must be
    // refused with an error that mentions the mark.
    for (const char* text : {"FA0~~7530 : 4000:40.00~~30000:300.00", "0:Off, 1:On"}) {
        auto agreeing = params_gen::derive(text, 2, true);
        ASSERT_FALSE(agreeing.ok()) << text;
        EXPECT_NE(agreeing.error().find("\"!\""), std::string::npos) << agreeing.error();
    }
}

TEST(ParamsGenDerive, MalformedColumnsAreRejectedWithTheText) {
    // Among the cases are an empty column, an entry without a value, a value listed twice, a range
    // that runs downwards, a number after the range without a text, and doubled signs.
    for (const char* text : {"", "0:Off, On", "0:Off, 0:On", "X~~7F : a~~b", "00~~7F : 0~~127, 80",
                             "1:A, 2:B, 3~~9", "00~~7F : 9~~1", "0:a, 1:b, 2:c ~~ 3:d, 4:e",
                             "--1:Off, 0:On", "00~~7F : +-5~~127"}) {
        SCOPED_TRACE(text);
        auto got = params_gen::derive(text, 1);
        ASSERT_FALSE(got.ok());
        EXPECT_NE(got.error().find("value \""), std::string::npos);
    }
}

}  // namespace
