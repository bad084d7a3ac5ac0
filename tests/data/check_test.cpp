#include <gtest/gtest.h>

#include "params_gen.hpp"

namespace {

// Every member of every level, plus members the reader must skip.
constexpr const char* kComplete = R"({
  "source": "KORG M50 MIDI Implementation", "byte_order": "big",
  "objects": {
    "program": {
      "size": 1788,
      "note": {"nested": [1, {"deep": null}], "more": "x"},
      "fields": [
        {"off": 0, "bytes": 24, "lo": 0, "hi": 7, "name": "Name", "kind": "name", "para": ""},
        {"off": 648, "bytes": 1, "lo": 0, "hi": 7, "name": "Notes 1 Note", "section": "DRUM TRACK",
         "sub": "CHORD TRIGGER SWITCH 1", "kind": "number", "min": -1, "max": 127, "signed": true,
         "choices": {}, "extra": {"128": "Key", "12": "Twelve"}, "show": "note", "ends": ["a", "b"],
         "shown": [-18, 18.5], "decimals": 2, "unit": "db", "zero": "Off", "text": "-1:Off",
         "copy": 3, "para": "2,0D,00", "outer": 1, "unchecked": true},
        {"off": 89, "bytes": 1, "lo": 6, "hi": 6, "name": "On/Off", "kind": null, "show": null,
         "zero": null, "copy": null}
      ],
      "effects": [{"off": 24, "len": 64, "name": "2,0E,?? Insert Effect 1", "section": "INSERT EFFECT 1",
                   "para": "x"}, {"off": 100, "len": 64, "name": "plain"}]
    },
    "global": {"size": null, "fields": [], "effects": []}
  },
  "effect_names": {"0": "No Effect", "170": "Early Reflections"}
})";

TEST(CheckMap, AcceptsEveryMemberAndSkipsTheRest) {
    auto checked = params_gen::check_map(kComplete);
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_EQ(checked->at("objects").size(), 2u);
}

TEST(CheckMap, EffectNamesMayBeAbsent) {
    auto checked = params_gen::check_map(R"({"objects": {}})");
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_NE(params_gen::tables_source(*checked).find("kCompiledMap{{}, {}}"), std::string::npos);
}

// The tables list value names by value, each distinct list once; texts of any bytes stay
// whole and absent members keep their defaults.
TEST(Tables, NamesByValueOnceEachAndTextsEscaped) {
    auto checked = params_gen::check_map(R"({"objects": {"program": {"size": 8, "effects": [], "fields": [
        {"off": 0, "bytes": 1, "lo": 0, "hi": 7, "name": "A\"\u00b7\\", "kind": "choice", "choices": {"12": "OFF", "2": "IFX2"}},
        {"off": 1, "bytes": 1, "lo": 0, "hi": 7, "name": "B", "kind": "number", "min": -9223372036854775808,
         "extra": {"2": "IFX2", "12": "OFF"}, "shown": [-18, 18.5], "decimals": 1, "unit": "db", "start": 1, "unchecked": true}]}},
        "effect_names": {"10": "Ten", "9": "Nine"}})");
    ASSERT_TRUE(checked) << checked.error();
    const std::string source = params_gen::tables_source(*checked);
    EXPECT_NE(source.find("{2LL, \"IFX2\"sv},\n    {12LL, \"OFF\"sv},\n    {9LL, \"Nine\"sv},\n    {10LL, \"Ten\"sv}"),
              std::string::npos) << source;
    EXPECT_NE(source.find(".name = \"A\\042\\302\\267\\134\"sv, .section"), std::string::npos) << source;
    EXPECT_NE(source.find(".choices = {kNames + 0, 2}"), std::string::npos) << source;
    EXPECT_NE(source.find(".extra = {kNames + 0, 2}"), std::string::npos) << source;
    EXPECT_NE(source.find(".min = (-9223372036854775807LL - 1)"), std::string::npos) << source;
    EXPECT_NE(source.find(".scale = Scale{-18.0, 18.5, 1u, \"db\"sv, 1LL}"), std::string::npos) << source;
    EXPECT_NE(source.find(".copy = std::nullopt, .unchecked = false}"), std::string::npos) << source;
    EXPECT_NE(source.find(".copy = std::nullopt, .unchecked = true}"), std::string::npos) << source;
    EXPECT_NE(source.find("kCompiledMap{kObjects, {kNames + 2, 2}}"), std::string::npos) << source;
}

// A document with one program field whose members are given.
std::string with_field(const std::string& members) {
    return R"({"objects": {"program": {"size": 1, "effects": [], "fields": [{)" + members + "}]}}}";
}
const std::string kField = R"("off": 1, "bytes": 1, "lo": 0, "hi": 7, "name": "N")";

TEST(CheckMap, RejectsFaultsWithTheirPlace) {
    struct Case {
        std::string document;
        std::string place;  // a part the error text must hold
    };
    const Case cases[] = {
        {"", "line 1, column 1"},
        {"{\"objects\": {}", "line 1, column 15"},
        {"{\"objects\": {}}\n  x", "line 2, column 3"},
        {"[]", "the document must be an object"},
        {"17", "the document must be an object"},
        {"{}", "required member \"objects\" is missing"},
        {R"({"objects": {"program": {"fields": []}}})", "\"effects\" is missing at /objects/program"},
        {R"({"objects": {"program": {"effects": []}}})", "\"fields\" is missing at /objects/program"},
        {R"({"objects": {"program": {"effects": [{"off": 1, "len": 64}], "fields": []}}})",
         "\"name\" is missing at /objects/program/effects/0"},
        {with_field(R"("off": 1, "bytes": 1, "lo": 0, "name": "N")"),
         "\"hi\" is missing at /objects/program/fields/0"},
        {with_field(R"("off": null, "bytes": 1, "lo": 0, "hi": 7, "name": "N")"),
         "but is null at /objects/program/fields/0/off"},
        {with_field(R"("off": "1", "bytes": 1, "lo": 0, "hi": 7, "name": "N")"),
         "type must be an unsigned integer, but is a text at /objects/program/fields/0/off"},
        {with_field(R"("off": -1, "bytes": 1, "lo": 0, "hi": 7, "name": "N")"), "/fields/0/off"},
        {with_field(R"("off": 4294967296, "bytes": 1, "lo": 0, "hi": 7, "name": "N")"), "/fields/0/off"},
        {with_field(kField + R"(, "min": 1.5)"), "/fields/0/min"},
        {with_field(kField + R"(, "min": null)"), "but is null at /objects/program/fields/0/min"},
        {with_field(kField + R"(, "choices": null)"), "but is null at /objects/program/fields/0/choices"},
        {with_field(kField + R"(, "unit": null)"), "but is null at /objects/program/fields/0/unit"},
        {with_field(kField + R"(, "max": 9223372036854775808)"), "/fields/0/max"},
        {with_field(kField + R"(, "signed": 1)"), "/fields/0/signed"},
        {with_field(kField + R"(, "unchecked": "yes")"), "type must be a boolean, but is a text at /objects/program/fields/0/unchecked"},
        {with_field(kField + R"(, "kind": 3)"), "/fields/0/kind"},
        {with_field(kField + R"(, "choices": ["a"])"), "/fields/0/choices"},
        {with_field(kField + R"(, "choices": {"1": 2})"), "/fields/0/choices/1"},
        {with_field(kField + R"(, "ends": ["a", 2])"), "/fields/0/ends/1"},
        {with_field(kField + R"(, "shown": [1, "b"])"), "/fields/0/shown/1"},
        {with_field(kField + R"(, "copy": -2)"), "/fields/0/copy"},
        {with_field(R"("off": 1, "bytes": 1, "lo": 0, "hi": 7, "name": {"a": 1})"), "/fields/0/name"},
        {R"({"objects": {"program": {"size": "big", "fields": [], "effects": []}}})", "/objects/program/size"},
        {R"({"objects": {"program": {"fields": {}, "effects": []}}})", "/objects/program/fields"},
        {R"({"objects": {"program": {"fields": [], "effects": [], "fields": []}}})",
         "member \"fields\" appears more than once at /objects/program"},
        {R"({"objects": {"program": {"fields": [3], "effects": []}}})", "/objects/program/fields/0"},
        {R"({"objects": [], "effect_names": {}})", "/objects"},
        {R"({"objects": {"p": 1}})", "/objects/p"},
        {R"({"objects": {}, "objects": {}})", "member \"objects\" appears more than once at the top level"},
        {R"({"objects": {"a": {"fields": [], "effects": []}, "a": {"fields": [], "effects": []}}})",
         "member \"a\" appears more than once at /objects"},
        {R"({"objects": {}, "effect_names": {"1": "a", "1": "b"}})", "\"1\" appears more than once at /effect_names"},
        {R"({"objects": {}, "effect_names": {"1/2": 5}})", "/effect_names/1~12"},
        {with_field(kField + R"(, "lo": 1)"), "\"lo\" appears more than once at /objects/program/fields/0"},
        {with_field(kField + R"(, "para": "", "para": "")"), "\"para\" appears more than once"},
        {with_field(kField + R"(, "extra": {"1": "a", "1": "a"})"), "/objects/program/fields/0/extra"},
        {with_field(kField + R"(, "extra": {"07": "a"})"), "decimal text of an integer at /objects/program/fields/0/extra/07"},
        {with_field(kField + R"(, "choices": {"x": "a"})"), "/objects/program/fields/0/choices/x"},
        {with_field(kField + R"(, "kind": "Number")"), "\"Number\" is not one of name, number, choice, fixed, array at /objects/program/fields/0/kind"},
        {with_field(kField + R"(, "show": "colour")"), "/objects/program/fields/0/show"},
        {with_field(kField + R"(, "ends": ["a", "b", "c"])"), "two texts at /objects/program/fields/0/ends"},
        {with_field(kField + R"(, "shown": [1])"), "two numbers at /objects/program/fields/0/shown"},
    };
    for (const auto& c : cases) {
        auto parsed = params_gen::check_map(c.document);
        ASSERT_FALSE(parsed) << c.document;
        EXPECT_EQ(parsed.error().rfind("params.json", 0), 0u) << parsed.error();
        EXPECT_NE(parsed.error().find(c.place), std::string::npos) << parsed.error() << "\n" << c.document;
    }
}

}  // namespace
