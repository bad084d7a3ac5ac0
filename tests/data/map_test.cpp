// The shipped parameter map: its shape, its counts and the program rows that tell.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "object_counts.hpp"
#include "shipped_map.hpp"

namespace {

using nlohmann::json;

TEST(DataMap, TopLevelNamesItsSource) {
    const json& map = shipped_map();
    EXPECT_EQ(map.at("source"), "KORG M50 MIDI Implementation (M50_MIDIimp.TXT)");
    EXPECT_EQ(map.at("byte_order"), "big");
    std::vector<std::string> objects;
    for (const auto& [name, object] : map.at("objects").items()) objects.push_back(name);
    EXPECT_EQ(objects, (std::vector<std::string>{"combi", "drumkit", "global", "program"}));
}

TEST(DataMap, EveryObjectHasItsCounts) {
    for (const shipped::ObjectCounts& c : shipped::kObjectCounts) {
        SCOPED_TRACE(c.object);
        const json& object = shipped_map().at("objects").at(c.object);
        if (c.size) {
            EXPECT_EQ(object.at("size"), *c.size);
        } else {
            EXPECT_TRUE(object.at("size").is_null());
        }
        std::map<std::string, size_t> kinds;
        for (const json& f : object.at("fields")) ++kinds[f.value("kind", "")];
        EXPECT_EQ(object.at("fields").size(), c.fields);
        EXPECT_EQ(static_cast<size_t>(kinds["name"]), c.name);
        EXPECT_EQ(static_cast<size_t>(kinds["number"]), c.number);
        EXPECT_EQ(static_cast<size_t>(kinds["choice"]), c.choice);
        EXPECT_EQ(static_cast<size_t>(kinds["fixed"]), c.fixed);
        EXPECT_EQ(static_cast<size_t>(kinds["array"]), c.array);
        EXPECT_EQ(object.at("effects").size(), c.effects);
    }
}

TEST(DataMap, FieldsAreWellFormedAndShareNoBits) {
    for (const auto& [name, object] : shipped_map().at("objects").items()) {
        SCOPED_TRACE(name);
        std::map<std::pair<uint32_t, uint32_t>, std::string> owner;  // (byte, bit) → field
        for (const json& f : object.at("fields")) {
            uint32_t off = f.at("off"), bytes = f.at("bytes"), lo = f.at("lo"), hi = f.at("hi");
            std::string where = f.at("name").get<std::string>() + " at " + std::to_string(off);
            ASSERT_GE(bytes, 1u) << where;
            ASSERT_LE(lo, hi) << where;
            if (!object.at("size").is_null()) {
                EXPECT_LE(off + bytes, object.at("size").get<uint32_t>()) << where;
            }
            if (bytes > 4) {
                EXPECT_LE(bytes, 3456u) << where;
            }
            if (!is_value_field(f)) continue;
            EXPECT_TRUE(bytes == 1 || bytes == 2 || bytes == 4) << where;
            EXPECT_LT(hi, bytes * 8) << where;
            EXPECT_LE(hi - lo + 1, 32u) << where;
            EXPECT_LE(f.at("min").get<int64_t>(), f.at("max").get<int64_t>()) << where;
            if (f.at("kind") == "choice") {
                ASSERT_FALSE(f.value("choices", json::object()).empty()) << where;
                for (const auto& [key, text] : f.at("choices").items()) {
                    int64_t value = std::stoll(key);
                    EXPECT_EQ(std::to_string(value), key) << where;
                    EXPECT_GE(value, f.at("min").get<int64_t>()) << where;
                    EXPECT_LE(value, f.at("max").get<int64_t>()) << where;
                }
            }
            for (uint32_t bit = lo; bit <= hi; ++bit) {
                auto at = std::make_pair(off + bytes - 1 - bit / 8, bit % 8);
                auto [it, fresh] = owner.emplace(at, where);
                EXPECT_TRUE(fresh) << where << " shares byte " << at.first << " bit " << at.second << " with "
                                   << it->second;
            }
        }
    }
}

TEST(DataMap, ProgramSectionsComeInOrderWithTheirRows) {
    const std::vector<std::pair<std::string, int>> want = {
        {"", 1}, {"INSERT EFFECT 1", 9}, {"INSERT EFFECT 2", 9}, {"INSERT EFFECT 3", 9}, {"INSERT EFFECT 4", 8},
        {"INSERT EFFECT 5", 7}, {"MASTER EFFECT", 9}, {"TOTAL EFFECT", 3}, {"EFFECT LFO", 16}, {"CONTROLLER", 2},
        {"DRUM TRACK", 81}, {"ARPEGGIATOR", 20}, {"DRUM TRACK PROG TIMBRE", 20}, {"PROGRAM COMMON", 88},
        {"PCM OSC COMMON", 56}, {"PCM OSC1 STORAGE", 303}, {"PCM OSC2 STORAGE", 303}};
    std::vector<std::pair<std::string, int>> runs;
    for (const json& f : shipped_fields("program")) {
        std::string section = f.at("section");
        if (runs.empty() || runs.back().first != section) runs.emplace_back(section, 0);
        ++runs.back().second;
        EXPECT_LE(f.at("off").get<int>() + f.at("bytes").get<int>(), 1786);
    }
    EXPECT_EQ(runs, want);
}

TEST(DataMap, ProgramSubHeadingsHaveTheirRows) {
    using Key = std::pair<std::string, std::string>;
    std::map<Key, int> want = {
        {{"", ""}, 1}, {{"INSERT EFFECT 1", ""}, 9}, {{"MASTER EFFECT", ""}, 9}, {{"TOTAL EFFECT", ""}, 3},
        {{"EFFECT LFO", ""}, 16}, {{"CONTROLLER", ""}, 2}, {{"ARPEGGIATOR", ""}, 20},
        {{"DRUM TRACK", ""}, 13}, {{"DRUM TRACK", "CHORD TRIGGER SWITCH 1"}, 17},
        {{"DRUM TRACK", "CHORD TRIGGER SWITCH 2 - 4"}, 51}, {{"DRUM TRACK PROG TIMBRE", "TRACK EQ"}, 20},
        {{"PROGRAM COMMON", ""}, 34}, {{"PROGRAM COMMON", "TRACK EQ"}, 6},
        {{"PROGRAM COMMON", "TONE ADJUST SLIDER 1"}, 2}, {{"PROGRAM COMMON", "TONE ADJUST SLIDER 2 - 8"}, 14},
        {{"PROGRAM COMMON", "TONE ADJUST SWITCH 1"}, 3}, {{"PROGRAM COMMON", "TONE ADJUST SWITCH 2 - 8"}, 29},
        {{"PCM OSC COMMON", "PCM OSC PITCH EG"}, 26}, {{"PCM OSC COMMON", "PCM OSC LFO COMMON"}, 16},
        {{"PCM OSC COMMON", "PCM OSC KEY TRACK 1"}, 7}, {{"PCM OSC COMMON", "PCM OSC KEY TRACK 2"}, 7},
        {{"PCM OSC2 STORAGE", "PCM OSC2 STORAGE"}, 303}};
    // Insert effects 2 to 5 head every row but the first (the type) with their own section text.
    const std::pair<const char*, int> inserts[] = {
        {"INSERT EFFECT 2", 9}, {"INSERT EFFECT 3", 9}, {"INSERT EFFECT 4", 8}, {"INSERT EFFECT 5", 7}};
    for (const auto& [section, rows] : inserts) {
        want[{section, ""}] = 1;
        want[{section, section}] = rows - 1;
    }
    const std::pair<const char*, int> osc1[] = {
        {"PCM OSC MULTISAMPLE1", 6}, {"PCM OSC MULTISAMPLE2-4", 18}, {"VELOCITY CONTROL MS1", 3},
        {"VELOCITY CONTROL MS2 - 3", 10}, {"PCM OSC LFO1", 20}, {"PCM OSC LFO2", 20}, {"PCM OSC PITCH", 25},
        {"PCM OSC FILTER", 5}, {"PCM OSC FILTER BLOCK 1", 27}, {"PCM OSC FILTER BLOCK 2", 27},
        {"PCM OSC FILTER EG", 34}, {"PCM OSC FILTER KEY TRACK", 7}, {"PCM OSC DRIVE", 7}, {"PCM OSC AMP", 10},
        {"PCM OSC AMP EG", 33}, {"PCM OSC AMP KEY TRACK", 7}, {"PCM OSC OUTPUT", 6}, {"AMS MIXER 1", 19},
        {"AMS MIXER 2", 19}};
    for (const auto& [sub, rows] : osc1) want[{"PCM OSC1 STORAGE", sub}] = rows;

    std::map<Key, int> got;
    for (const json& f : shipped_fields("program")) ++got[{f.at("section"), f.at("sub")}];
    EXPECT_EQ(got, want);
    for (const json& f : shipped_fields("program")) {
        std::string section = f.at("section");
        if (section.rfind("INSERT EFFECT ", 0) == 0 && section != "INSERT EFFECT 1") {
            EXPECT_EQ(f.at("sub") == "", f.at("name") == "Effect Type") << section << " " << f.at("name");
        }
    }
}

const json* program_field(uint32_t off, uint32_t lo) {
    for (const json& f : shipped_fields("program"))
        if (f.at("off") == off && f.at("lo") == lo) return &f;
    return nullptr;
}

TEST(DataMap, ProgramTellingRows) {
    struct Telling {
        uint32_t off, bytes, lo, hi;
        const char* name;
        const char* section;
        const char* sub;
        json members;
    };
    const Telling rows[] = {
        {0, 24, 0, 7, "Name", "", "", {{"kind", "name"}}},
        {88, 1, 0, 7, "Effect Type", "INSERT EFFECT 1", "", {{"kind", "number"}, {"min", 0}, {"max", 170}, {"show", "effect"}}},
        {89, 1, 0, 5, "Channel", "INSERT EFFECT 1", "", {{"kind", "fixed"}, {"text", "10(fixed)"}}},
        {89, 1, 6, 6, "On/Off", "INSERT EFFECT 1", "",
         {{"kind", "choice"}, {"min", 0}, {"max", 1}, {"choices", {{"0", "Off"}, {"1", "On"}}}}},
        {93, 1, 0, 3, "Bus Select", "INSERT EFFECT 1", "",
         {{"kind", "choice"}, {"min", 0}, {"max", 7}, {"choices", {{"0", "L/R"}, {"7", "Off"}}}}},
        {616, 1, 0, 7, "LFO1 Frequency", "EFFECT LFO", "",
         {{"kind", "number"}, {"min", 1}, {"max", 230}, {"show", "labels"}, {"ends", {"0.02", "20.00Hz"}}}},
        {648, 1, 0, 7, "Notes 1 Note", "DRUM TRACK", "CHORD TRIGGER SWITCH 1",
         {{"kind", "number"}, {"signed", true}, {"min", -1}, {"max", 127}, {"show", "note"}, {"zero", "Off"}}},
        {792, 2, 0, 15, "Tempo", "ARPEGGIATOR", "",
         {{"kind", "number"}, {"min", 4000}, {"max", 30000}, {"shown", {40.0, 300.0}}, {"decimals", 2}}},
        {805, 1, 0, 7, "Velocity", "ARPEGGIATOR", "",
         {{"kind", "number"}, {"min", 1}, {"max", 129}, {"extra", {{"128", "Key"}, {"129", "Step"}}}}},
        {815, 1, 0, 7, "LowGain", "DRUM TRACK PROG TIMBRE", "TRACK EQ",
         {{"kind", "number"}, {"signed", true}, {"min", -36}, {"max", 36}, {"shown", {-18.0, 18.0}}, {"decimals", 1},
          {"unit", "db"}}},
        {820, 2, 0, 15, "Detune", "DRUM TRACK PROG TIMBRE", "TRACK EQ",
         {{"kind", "number"}, {"signed", true}, {"min", -1200}, {"max", 1200}}},
        {868, 1, 0, 7, "Assign", "PROGRAM COMMON", "TONE ADJUST SLIDER 2 - 8",
         {{"kind", "number"}, {"min", 0}, {"max", 77}, {"copy", 1}}},
    };
    for (const Telling& t : rows) {
        SCOPED_TRACE(t.name);
        const json* f = program_field(t.off, t.lo);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->at("bytes"), t.bytes);
        EXPECT_EQ(f->at("hi"), t.hi);
        EXPECT_EQ(f->at("name"), t.name);
        EXPECT_EQ(f->at("section"), t.section);
        EXPECT_EQ(f->at("sub"), t.sub);
        for (const auto& [member, value] : t.members.items()) EXPECT_EQ(f->value(member, json()), value) << member;
        if (!t.members.contains("signed") && is_value_field(*f)) {
            EXPECT_EQ(f->at("signed"), false);
        }
        if (!t.members.contains("copy")) {
            EXPECT_FALSE(f->contains("copy"));
        }
    }
}

TEST(DataMap, Osc2RepeatsOsc1MovedOnBy392Bytes) {
    std::vector<json> osc1, osc2;
    for (const json& f : shipped_fields("program")) {
        if (f.at("section") == "PCM OSC1 STORAGE") osc1.push_back(f);
        if (f.at("section") == "PCM OSC2 STORAGE") osc2.push_back(f);
    }
    ASSERT_EQ(osc1.size(), 303u);
    ASSERT_EQ(osc2.size(), 303u);
    EXPECT_EQ(osc1.front().at("off"), 1004);
    EXPECT_EQ(osc2.front().at("off"), 1396);
    for (size_t i = 0; i < osc1.size(); ++i) {
        json moved = osc1[i];
        moved["off"] = osc1[i].at("off").get<int>() + 392;
        moved["section"] = "PCM OSC2 STORAGE";
        moved["sub"] = "PCM OSC2 STORAGE";
        for (const char* skipped : {"para", "outer"}) {
            moved.erase(skipped);
            osc2[i].erase(skipped);
        }
        EXPECT_EQ(osc2[i], moved) << osc1[i].at("name");
    }
    int last = 0;
    for (const json& f : osc1) last = std::max(last, f.at("off").get<int>() + f.at("bytes").get<int>() - 1);
    EXPECT_EQ(last, 1393);
}

TEST(DataMap, EffectBlocksOfProgramAndCombi) {
    const std::vector<std::pair<int, std::string>> want = {
        {24, "INSERT EFFECT 1"}, {100, "INSERT EFFECT 2"}, {176, "INSERT EFFECT 3"}, {252, "INSERT EFFECT 4"},
        {328, "INSERT EFFECT 5"}, {404, "MASTER EFFECT"}, {472, "MASTER EFFECT"}, {544, "TOTAL EFFECT"}};
    for (const char* object : {"program", "combi"}) {
        SCOPED_TRACE(object);
        std::vector<std::pair<int, std::string>> got;
        for (const json& e : shipped_map().at("objects").at(object).at("effects")) {
            got.emplace_back(e.at("off"), e.at("section"));
            EXPECT_EQ(e.at("len"), 64);
            EXPECT_FALSE(e.at("name").get<std::string>().empty());
        }
        EXPECT_EQ(got, want);
    }
}

TEST(DataMap, EffectNamesAreKorgsList) {
    const json& names = shipped_map().at("effect_names");
    ASSERT_EQ(names.size(), 171u);
    for (int key = 0; key <= 170; ++key) {
        ASSERT_TRUE(names.contains(std::to_string(key))) << key;
        std::string name = names.at(std::to_string(key));
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name.back(), ' ');
    }
    EXPECT_EQ(names.at("0"), "No Effect");
    EXPECT_EQ(names.at("1"), "Stereo Compressor");
    EXPECT_EQ(names.at("29"), "Multitap Cho/Delay");
    EXPECT_EQ(names.at("161"), "Multitap Cho/Delay");
    EXPECT_EQ(names.at("76"), "Early Reflections");
    EXPECT_EQ(names.at("170"), "Early Reflections");
    EXPECT_EQ(names.at("7"), "St. Graphic 7EQ");
    EXPECT_EQ(names.at("109"), "P4EQ // P4EQ");
    EXPECT_EQ(names.at("165"), "L/C/R Long Delay");
    std::set<std::string> distinct;
    for (const auto& [key, name] : names.items()) distinct.insert(name);
    EXPECT_EQ(distinct.size(), 169u);
}

}  // namespace
