// How the generator expands the transcription into the map document.
#include <gtest/gtest.h>

#include "params_gen.hpp"

namespace {

using nlohmann::json;

json generate(const std::string& body) {
    auto summary = params_gen::generate("source Test\nobject program 64\n" + body);
    EXPECT_TRUE(summary.ok()) << summary.error();
    return summary.ok() ? json::parse(summary->document) : json();
}

// Returns a reference into the given map, so the caller has to keep that map in a variable for as
// long as it reads the fields.
const json& fields(const json& map) {
    return map["objects"]["program"]["fields"];
}

TEST(ParamsGenGenerate, RowsBecomeFieldsInDeclaredMemberOrder) {
    auto summary = params_gen::generate(
        "source Test\nobject program 64\n"
        "section ARPEGGIATOR\n"
        "10~11 | | Tempo | FA0~~7530 : 4000:40.00~~30000:300.00 | 2,0A,07\n"
        "12 | 6 | On/Off | 0:Off, 1:On ?\n"
        "effect 24 | 64 | 2,0E,?? Insert Effect 1\n"
        "effect_names\nfx 10 | Ten\nfx 2 | Two\n");
    ASSERT_TRUE(summary.ok()) << summary.error();
    EXPECT_EQ(summary->uncertain.at("program"), 1);
    // The plain json type sorts its keys, which would hide the member order checked below;
    // ordered_json keeps the order in which the document was written.
    auto map = nlohmann::ordered_json::parse(summary->document);
    EXPECT_EQ(map["source"], "Test");
    EXPECT_EQ(map["byte_order"], "big");
    EXPECT_EQ(map["objects"]["program"]["size"], 64);
    const auto& tempo = map["objects"]["program"]["fields"][0];
    std::vector<std::string> keys;
    for (const auto& item : tempo.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"off", "bytes", "lo", "hi", "name", "section", "sub", "kind", "min", "max",
                                              "signed", "ends", "shown", "decimals", "text", "para"}));
    EXPECT_EQ(tempo["off"], 10);
    EXPECT_EQ(tempo["bytes"], 2);
    // With an empty bit column the field covers all its bits, so two bytes give 0 to 15.
    EXPECT_EQ(tempo["hi"], 15);
    EXPECT_EQ(tempo["para"], "2,0A,07");
    const auto& on_off = map["objects"]["program"]["fields"][1];
    // A single bit number sets both ends, so bit 6 is a field one bit wide.
    EXPECT_EQ(on_off["lo"], 6);
    EXPECT_EQ(on_off["hi"], 6);
    // The trailing "?" is a mark on the row and must not remain in the value text.
    EXPECT_EQ(on_off["text"], "0:Off, 1:On");
    EXPECT_EQ(on_off["para"], "");
    EXPECT_EQ(map["objects"]["program"]["effects"][0],
              nlohmann::ordered_json(
                  {{"off", 24}, {"len", 64}, {"name", "2,0E,?? Insert Effect 1"}, {"section", "ARPEGGIATOR"}}));
    std::vector<std::string> names;
    for (const auto& item : map["effect_names"].items()) names.push_back(item.key() + "=" + item.value().get<std::string>());
    // The names are not put in numeric order: 10 stays ahead of 2.
    EXPECT_EQ(names, (std::vector<std::string>{"10=Ten", "2=Two"}));
}

// A row marked "?", alone or with "!", or inside a block marked "?", is written "unchecked";
// a certain row carries no such member.
TEST(ParamsGenGenerate, UncertainRowsAreMarkedUnchecked) {
    // The rows cover a mark on its own, a mark after "!", a marked block whose row has no mark,
    // and a marked row inside a plain block. Each block is written twice, so the nine source lines
    // with their repeats give nine fields.
    json map = generate(
        "section COMMON\n"
        "0 | | Certain | 00~~7F : 0~~127\n"
        "1 | | Marked | 00~~7F : 0~~127 ?\n"
        "2~3 | | Hex Ends | F9F~~7530 : 3999:MIDI, 4000:40.00~~24000:300.00 ! ?\n"
        "repeat 2 1 ? / TIMBRE 2\n"
        "4 | | In Marked Block | 0:Off, 1:On\n"
        "end\n"
        "repeat 2 1 / SLIDER 2\n"
        "6 | | In Certain Block | 0:Off, 1:On\n"
        "7 | | Marked In Block | 0:Off, 1:On ?\n"
        "end\n");
    // A block is written out copy by copy, not row by row, so its two rows alternate: In Certain
    // Block, Marked In Block, then both again. The mark has to follow the row into each copy.
    const std::pair<const char*, bool> cases[] = {
        {"Certain", false}, {"Marked", true},           {"Hex Ends", true},         {"In Marked Block", true},
        {"In Marked Block", true}, {"In Certain Block", false}, {"Marked In Block", true}, {"In Certain Block", false},
        {"Marked In Block", true},
    };
    const json& f = fields(map);
    ASSERT_EQ(f.size(), std::size(cases));
    for (size_t i = 0; i < f.size(); i++) {
        EXPECT_EQ(f[i]["name"], cases[i].first);
        EXPECT_EQ(f[i].value("unchecked", false), cases[i].second) << i << " " << cases[i].first;
        // Reading with a fallback cannot tell a missing member from one written as false, so
        // presence is checked separately.
        EXPECT_EQ(f[i].contains("unchecked"), cases[i].second) << i;
    }
}

TEST(ParamsGenGenerate, RepeatedBlocksCarryCopiesAndTheRangeHeading) {
    // "repeat 3 2" writes the block three times, 2 bytes apart, so its two rows give six fields at
    // offsets 0 to 5. The second block adds two more at 10 and 11, eight in all.
    json map = generate(
        "section PROGRAM COMMON\nsub TONE ADJUST SLIDER 1\n"
        "repeat 3 2 / TONE ADJUST SLIDER 2 - 3\n"
        "0 | | Assign | 00~~4D : 0~~77 | 2,00,30\n"
        "1 | | Value | 9D~~63 : -99~~+99 | 2,00,31\n"
        "end\n"
        "sub VELOCITY CONTROL MS2 - 3\n"
        "repeat 2 1 from 1\n"
        "10 | | Bottom Velocity | 01~~7F : 1~~127\n"
        "end\n");
    const json& f = fields(map);
    ASSERT_EQ(f.size(), 8u);
    // The first instance keeps the heading that was in force before the block and carries no copy
    // number; the heading after the slash applies from the second instance on.
    EXPECT_EQ(f[0]["sub"], "TONE ADJUST SLIDER 1");
    EXPECT_FALSE(f[0].contains("copy"));
    EXPECT_EQ(f[0]["para"], "2,00,30");
    for (int k = 1; k <= 2; ++k) {
        // Two rows per instance put the Assign row of copy k at index 2k, and the stride of 2
        // bytes makes its offset 2k as well.
        const json& assign = f[2 * k];
        EXPECT_EQ(assign["off"], 2 * k);
        EXPECT_EQ(assign["copy"], k);
        EXPECT_EQ(assign["sub"], "TONE ADJUST SLIDER 2 - 3");
        // The parameter address printed on the row belongs to the first instance, so later copies
        // have an empty one instead of a repeated, wrong address.
        EXPECT_EQ(assign["para"], "");
    }
    // "from 1" numbers the copies from 1, so here even the first instance has a copy number. The
    // block names no heading of its own.
    EXPECT_EQ(f[6]["copy"], 1);
    EXPECT_EQ(f[7]["copy"], 2);
    EXPECT_EQ(f[7]["off"], 11);
}

TEST(ParamsGenGenerate, NestedRepeatsNumberInnerRowsInTheirNames) {
    // The outer step is 4 bytes and the inner one 1, so the four fields lie at 0, 1, 4 and 5, with
    // the inner block finished before the outer one moves on.
    json map = generate(
        "section DRUM TRACK\nsub CHORD TRIGGER SWITCH 1\n"
        "repeat 2 4 / CHORD TRIGGER SWITCH 2 - 2\n"
        "repeat 2 1\n"
        "0 | | Notes 1 Note | -1:Off, 0:C-1 ~~ 127:G9\n"
        "end\nend\n");
    const json& f = fields(map);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0]["name"], "Notes 1 Note");
    EXPECT_FALSE(f[0].contains("copy"));
    EXPECT_EQ(f[1]["name"], "Notes 1 Note");
    // In the first outer instance the copy number is free, so the inner repeat uses it and the
    // name stays as written.
    EXPECT_EQ(f[1]["copy"], 1);
    EXPECT_EQ(f[1]["sub"], "CHORD TRIGGER SWITCH 1");
    EXPECT_EQ(f[2]["name"], "Notes 1 Note");
    // In the second outer instance the copy number belongs to the outer repeat. The inner position
    // therefore moves into the name, and "Notes 1 Note" becomes "Notes 2 Note" at offset 4 + 1 =
    // 5.
    EXPECT_EQ(f[3]["name"], "Notes 2 Note");
    EXPECT_EQ(f[3]["copy"], 1);
    EXPECT_EQ(f[3]["off"], 5);
    EXPECT_EQ(f[3]["sub"], "CHORD TRIGGER SWITCH 2 - 2");
}

TEST(ParamsGenGenerate, OuterAndPlainRepeatsKeepInnerCopies) {
    // The inner blocks give four fields, at 0, 2, 4 and 5, and the outer repeat writes all four
    // again 20 bytes further on.
    json map = generate(
        "section PCM OSC1 STORAGE\n"
        "repeat 2 20 outer / PCM OSC2 STORAGE\n"
        "sub PCM OSC LFO1\n"
        "repeat 2 2 plain / PCM OSC LFO2\n"
        "0 | | Frequency | 00~~63 : 0~~99 | 2,03,05\n"
        "end\n"
        "sub PCM OSC MULTISAMPLE1\n"
        "repeat 2 1 / PCM OSC MULTISAMPLE2-2\n"
        "4 | | Level | 00~~7F : 0~~127\n"
        "end\nend\n");
    const json& f = fields(map);
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[1]["sub"], "PCM OSC LFO2");
    // A "plain" repeat changes the heading and the offset but gives no copy number, so LFO2 reads
    // as a group of its own and not as an instance of LFO1.
    EXPECT_FALSE(f[1].contains("copy"));
    EXPECT_EQ(f[3]["copy"], 1);
    // Field i and field 4 + i are the same row in the two outer instances. The outer number has
    // its own member, so the copy number of an inner repeat survives next to it. The new heading
    // replaces both the section and the sub heading.
    for (size_t i = 0; i < 4; ++i) {
        const json& osc2 = f[4 + i];
        EXPECT_EQ(osc2["off"], f[i]["off"].get<int>() + 20);
        EXPECT_EQ(osc2["section"], "PCM OSC2 STORAGE");
        EXPECT_EQ(osc2["sub"], "PCM OSC2 STORAGE");
        EXPECT_EQ(osc2["outer"], 1);
        EXPECT_EQ(osc2.contains("copy"), f[i].contains("copy"));
        EXPECT_FALSE(f[i].contains("outer"));
    }
}

TEST(ParamsGenGenerate, OutputIsTheSameForTheSameSource) {
    const std::string source = "source T\nobject program 8\n0 | | A | 0:x, 1:y\neffect_names\nfx 0 | No Effect\n";
    auto first = params_gen::generate(source);
    auto second = params_gen::generate(source);
    ASSERT_TRUE(first.ok() && second.ok());
    // The documents are compared as text, so a change in member order or spacing fails too, even
    // if the parsed data were equal.
    EXPECT_EQ(first->document, second->document);
}

TEST(ParamsGenGenerate, MistakesNameTheirLine) {
    struct Mistake {
        const char* body;
        const char* line;
        const char* says;
    };
    // An unclosed repeat is reported at the line that opened it. The fit checks go by width: two
    // bits hold 0 to 3, so 7 is refused; a signed byte ends at 127, so -1 to 200 is refused; and
    // in an object of 64 bytes the last offset is 63.
    const Mistake mistakes[] = {
        {"repeat 2 1\n0 | | A | 0:x, 1:y\n", "line 3", "without \"end\""},
        {"end\n", "line 3", "without \"repeat\""},
        {"0 | 0~1 | A | 00~~07 : 0~~7\n", "line 3", "do not fit 2 bits"},
        {"0 | | A | 00~~FF : -1~~200\n", "line 3", "do not fit"},
        {"63~64 | | A | 00~~7F : 0~~127\n", "line 3", "beyond the object"},
        {"0~2 | | A | 00~~7F : 0~~127\n", "line 3", "1, 2 or 4 bytes"},
        {"0 | 9 | A | 0:x, 1:y\n", "line 3", "do not fit the bytes"},
        {"x | | A | 0:x\n", "line 3", "unknown line"},
        {"0 | | A\n", "line 3", "a row is"},
        {"5~1 | | A | 0:x\n", "line 3", "offset"},
        {"0 | | A | 0:x, 1\n", "line 3", "value"},
        {"repeat 0 1\nend\n", "line 3", "count above 0"},
        {"repeat 2 1 sideways\nend\n", "line 3", "unknown repeat option"},
    };
    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.body);
        auto got = params_gen::generate(std::string("source T\nobject program 64\n") + m.body);
        ASSERT_FALSE(got.ok());
        EXPECT_NE(got.error().find(m.line), std::string::npos) << got.error();
        EXPECT_NE(got.error().find(m.says), std::string::npos) << got.error();
    }
    // The header is required as well: an object without a source line fails, and so does a row
    // that comes before any object.
    EXPECT_FALSE(params_gen::generate("object program 8\n").ok());
    EXPECT_FALSE(params_gen::generate("source T\n0 | | A | 0:x\n").ok());
}

}  // namespace
