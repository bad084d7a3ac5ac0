// The editor builds its pages, groups and envelope curves from the map's
// headings, copies and names; these tests hold the map to the shapes it needs.
// Titles are compared before their capitalisation ("MULTISAMPLE1").
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "shipped_map.hpp"

namespace {

using nlohmann::json;

// The pointers refer to fields inside the loaded map and own nothing, so the map has to outlive
// the groups built from it.
struct Group {
    std::string title;
    std::vector<const json*> fields;
};

// The position in this list is the page number that page_of returns and the tests pass to gather,
// so inserting or moving a page means changing those numbers. Sections are matched by their full
// name.
const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
    {"COMMON", {"PROGRAM COMMON", "PCM OSC COMMON", "CONTROLLER"}},
    {"OSC 1", {"PCM OSC1 STORAGE"}},
    {"OSC 2", {"PCM OSC2 STORAGE"}},
    {"EFFECTS", {"INSERT EFFECT 1", "INSERT EFFECT 2", "INSERT EFFECT 3", "INSERT EFFECT 4", "INSERT EFFECT 5",
                 "MASTER EFFECT", "TOTAL EFFECT", "EFFECT LFO"}},
    {"ARPEGGIATOR", {"ARPEGGIATOR"}},
    {"DRUM TRACK", {"DRUM TRACK", "DRUM TRACK PROG TIMBRE"}},
};

// The cast in the loop is needed because isspace is undefined for negative char values, which
// bytes outside ASCII can have.
std::string trim_end(std::string t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    return t;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A heading with a range of instances ("SLIDER 2 - 8") names one instance per copy.
std::string heading_title(const json& f) {
    // The sub heading is the more precise one; the section serves as the title only when the sub
    // heading is empty.
    std::string t = f.at("sub") != "" ? f.at("sub") : f.at("section");
    // A numbered copy picks its instance out of the range. "SLIDER 2 - 8" loses the 8, then the
    // hyphen, which leaves "SLIDER 2" with a first instance of 2. Copy 1 becomes 1 + 2 - 1 = 2 and
    // copy 7 becomes 8. A heading that does not end in number, hyphen, number is returned
    // unchanged.
    if (f.contains("copy")) {
        uint32_t k = f.at("copy");
        std::string rest = t;
        while (!rest.empty() && is_digit(rest.back())) rest.pop_back();
        if (rest.size() == t.size()) return t;
        // Spaces are trimmed on both sides of the hyphen, so "2 - 8" and "2-8" are read alike.
        rest = trim_end(rest);
        if (rest.empty() || rest.back() != '-') return t;
        rest = trim_end(rest.substr(0, rest.size() - 1));
        size_t digits = rest.size();
        while (digits > 0 && is_digit(rest[digits - 1])) --digits;
        if (digits == rest.size()) return t;
        uint32_t first = std::stoul(rest.substr(digits));
        return rest.substr(0, digits) + std::to_string(k + first - 1);
    }
    // Without a copy number a range cannot name one instance, so its numbers are cut off.
    // "VELOCITY CONTROL MS2 - 3" is walked back to "VELOCITY CONTROL MS", then loses the MS and
    // becomes "VELOCITY CONTROL".
    size_t last = t.find_last_of("0123456789");
    if (last == std::string::npos) return t;
    size_t n = last + 1;
    while (n > 0 && (t[n - 1] == ' ' || t[n - 1] == '-' || is_digit(t[n - 1]))) --n;
    // Without a hyphen in the tail there is no range, so a single number such as the one in
    // "FILTER BLOCK 1" stays in the title.
    if (t.find('-', n) == std::string::npos) return t;
    std::string head = t.substr(0, n);
    while (head.size() >= 2 && head.compare(head.size() - 2, 2, "MS") == 0) head.resize(head.size() - 2);
    // Dropping the MS leaves the space in front of it at the end, which would make a different
    // title.
    return trim_end(head);
}

std::string group_title(const json& f, bool searching) {
    std::string t = heading_title(f);
    // The search text is 8 characters long and ends in a space, so "PCM OSC LFO1" becomes "LFO1"
    // while "PCM OSC2 STORAGE", with a digit in that place, is left whole.
    for (size_t at; (at = t.find("PCM OSC ")) != std::string::npos;) t.erase(at, 8);
    std::string section = f.at("section");
    // For these sections the sub headings are dropped, so each effect forms one group.
    if (section == "TOTAL EFFECT" || (section.size() > 12 && section.rfind("INSERT EFFECT", 0) == 0)) t = section;
    if (section == "MASTER EFFECT") {
        int off = f.at("off");
        // The master effects are told apart by byte offset alone: below 472 is the first, 472 to
        // 539 the second, and 540 onwards the returns. These limits have to move if the layout in
        // the map does.
        t = off < 472 ? "Master Effect 1" : off < 540 ? "Master Effect 2" : "Master Effect Returns";
    }
    // A search covers both oscillators, and the prefix keeps equal titles from merging. Sections
    // of this family without "OSC2" count as OSC 1, the common one included, which is why a search
    // lists "OSC 1 · PITCH EG" although that group is on the common page.
    if (searching && section.rfind("PCM OSC", 0) == 0)
        t = std::string(section.find("OSC2") != std::string::npos ? "OSC 2" : "OSC 1") + " · " + t;
    return t;
}

int page_of(const json& f) {
    for (size_t i = 0; i < pages.size(); ++i)
        for (const std::string& section : pages[i].second)
            if (f.at("section") == section) return static_cast<int>(i);
    // A section that no page lists gives -1, the value the page coverage test looks for.
    return -1;
}

std::string lower(std::string text) {
    // The parameter is unsigned char because tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// With a search text the page number is ignored and the whole program is searched. The text must
// already be lower case, since only the field's name and sub heading are lowered before comparing.
std::vector<Group> gather(int page, const std::string& search) {
    std::vector<Group> groups;
    for (const json& f : shipped_fields("program")) {
        if (!is_value_field(f)) continue;
        if (search.empty() && page_of(f) != page) continue;
        if (!search.empty() && lower(f.at("name")).find(search) == std::string::npos &&
            lower(f.at("sub")).find(search) == std::string::npos)
            continue;
        std::string title = group_title(f, !search.empty());
        // Groups are matched by title alone and stand in the order of their first field, so fields
        // that are apart in the map still join one group.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.title == title; });
        // Adding to the vector can move its elements, so the iterator is taken anew from insert.
        if (it == groups.end()) it = groups.insert(groups.end(), Group{title, {}});
        it->fields.push_back(&f);
    }
    return groups;
}

std::vector<std::string> titles(const std::vector<Group>& groups) {
    std::vector<std::string> out;
    for (const Group& g : groups) out.push_back(g.title);
    return out;
}

TEST(DataMapGroups, EveryProgramValueFieldIsOnAPage) {
    for (const json& f : shipped_fields("program")) {
        if (is_value_field(f)) {
            EXPECT_GE(page_of(f), 0) << f.at("name") << " in " << f.at("section");
        }
    }
}

TEST(DataMapGroups, Osc1PageHas23Groups) {
    EXPECT_EQ(titles(gather(1, "")),
              (std::vector<std::string>{"MULTISAMPLE1", "MULTISAMPLE2", "MULTISAMPLE3", "MULTISAMPLE4",
                                        "VELOCITY CONTROL MS1", "VELOCITY CONTROL MS2", "VELOCITY CONTROL MS3",
                                        "VELOCITY CONTROL", "LFO1", "LFO2", "PITCH", "FILTER", "FILTER BLOCK 1",
                                        "FILTER BLOCK 2", "FILTER EG", "FILTER KEY TRACK", "DRIVE", "AMP", "AMP EG",
                                        "AMP KEY TRACK", "OUTPUT", "AMS MIXER 1", "AMS MIXER 2"}));
}

TEST(DataMapGroups, CommonAndOsc2Pages) {
    std::vector<std::string> common = titles(gather(0, ""));
    // At least five titles make the step back of four valid and keep the first title separate from
    // the last four.
    ASSERT_GE(common.size(), 5u);
    EXPECT_EQ(common.front(), "CONTROLLER");
    EXPECT_EQ(std::vector<std::string>(common.end() - 4, common.end()),
              (std::vector<std::string>{"PITCH EG", "LFO COMMON", "KEY TRACK 1", "KEY TRACK 2"}));
    auto osc2 = gather(2, "");
    // All fields of the second oscillator carry the section's own name as their heading, so the
    // page is one group, in contrast to the 23 groups of the first.
    ASSERT_EQ(osc2.size(), 1u);
    EXPECT_EQ(osc2[0].title, "PCM OSC2 STORAGE");
    EXPECT_EQ(osc2[0].fields.size(), 303u);
}

TEST(DataMapGroups, EffectsPageGroupsInOrder) {
    EXPECT_EQ(titles(gather(3, "")),
              (std::vector<std::string>{"INSERT EFFECT 1", "INSERT EFFECT 2", "INSERT EFFECT 3", "INSERT EFFECT 4",
                                        "INSERT EFFECT 5", "Master Effect 1", "Master Effect 2",
                                        "Master Effect Returns", "TOTAL EFFECT", "EFFECT LFO"}));
}

TEST(DataMapGroups, SearchesFindTheirGroups) {
    // The page argument has no effect here. The matches in the second oscillator fall into a
    // single group, while those in the first keep their separate titles.
    EXPECT_EQ(titles(gather(0, "attack")),
              (std::vector<std::string>{"OSC 1 · PITCH EG", "OSC 1 · FILTER EG", "OSC 1 · AMP EG",
                                        "OSC 1 · AMS MIXER 1", "OSC 1 · AMS MIXER 2", "OSC 2 · PCM OSC2 STORAGE"}));

    std::vector<std::string> tone = titles(gather(0, "tone adjust"));
    std::vector<std::string> want;
    for (int n = 1; n <= 8; ++n) want.push_back("TONE ADJUST SLIDER " + std::to_string(n));
    for (int n = 1; n <= 8; ++n) want.push_back("TONE ADJUST SWITCH " + std::to_string(n));
    // The title without a number comes from fields that do not resolve to one switch, so 17 titles
    // are expected: eight sliders, eight switches and this one.
    want.push_back("TONE ADJUST SWITCH");
    // Both lists are sorted because only the set of titles matters here, and text order need not
    // be the order in the map.
    std::sort(tone.begin(), tone.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(tone, want);

    auto eq = gather(0, "track eq");
    ASSERT_EQ(eq.size(), 1u);
    EXPECT_EQ(eq[0].title, "TRACK EQ");
    EXPECT_EQ(eq[0].fields.size(), 26u);
    EXPECT_EQ(eq[0].fields.front()->at("section"), "DRUM TRACK PROG TIMBRE");
}

// The result refers into the caller's vector, so the groups have to be held in a variable. The
// static empty group gives a valid reference when the title is missing; the failure is recorded
// and the test runs on.
const Group& find_group(const std::vector<Group>& groups, const std::string& title) {
    static const Group none;
    for (const Group& g : groups)
        if (g.title == title) return g;
    ADD_FAILURE() << "no group " << title;
    return none;
}

// Numbered copies are skipped so that the name finds the single instance. The result is null when
// there is none, so callers check it before reading members.
const json* named(const Group& group, const std::string& name) {
    for (const json* f : group.fields)
        if (f->at("name") == name && !f->contains("copy")) return f;
    return nullptr;
}

TEST(DataMapGroups, EnvelopesHaveTheFieldsTheirCurveNeeds) {
    const std::vector<Group> common = gather(0, "");
    const std::vector<Group> osc1 = gather(1, "");
    const Group& pitch = find_group(common, "PITCH EG");
    const Group& filter = find_group(osc1, "FILTER EG");
    const Group& amp = find_group(osc1, "AMP EG");
    for (const Group* g : {&pitch, &filter, &amp})
        for (const char* name : {"Attack Time", "Decay Time", "Slope Time", "Release Time", "Start Level",
                                 "Attack Level", "Break Level"})
            EXPECT_NE(named(*g, name), nullptr) << g->title << " lacks " << name;

    // The three envelopes differ at the end: pitch has a release level and no sustain level, amp
    // has a sustain level and no release level. Pitch levels run from -99 to 99, whereas the amp
    // start level begins at 0.
    EXPECT_EQ(named(pitch, "Sustain Level"), nullptr);
    ASSERT_NE(named(pitch, "Release Level"), nullptr);
    for (const char* level : {"Start Level", "Attack Level", "Break Level", "Release Level"}) {
        ASSERT_NE(named(pitch, level), nullptr) << level;
        EXPECT_EQ(named(pitch, level)->at("min"), -99) << level;
        EXPECT_EQ(named(pitch, level)->at("max"), 99) << level;
    }
    EXPECT_NE(named(filter, "Sustain Level"), nullptr);
    EXPECT_NE(named(amp, "Sustain Level"), nullptr);
    EXPECT_EQ(named(amp, "Release Level"), nullptr);
    ASSERT_NE(named(amp, "Start Level"), nullptr);
    EXPECT_EQ(named(amp, "Start Level")->at("min"), 0);
}

// Returns the first field of that name in map order, on whatever page it lies, or null if there is
// none.
const json* program_named(const std::string& name) {
    for (const json& f : shipped_fields("program"))
        if (f.at("name") == name) return &f;
    return nullptr;
}

TEST(DataMapGroups, FieldsTheEditorShowsByName) {
    const json* dkit = program_named("Dkit Patch 1");
    ASSERT_NE(dkit, nullptr);
    EXPECT_EQ(dkit->at("kind"), "choice");
    // The numbering jumps from 5 to 12, so the choices must be looked up by value and not by
    // position.
    EXPECT_EQ(dkit->at("choices"), json({{"0", "L/R"}, {"1", "IFX1"}, {"2", "IFX2"}, {"3", "IFX3"}, {"4", "IFX4"},
                                         {"5", "IFX5"}, {"12", "OFF"}}));
    const json* thickness = program_named("Thickness");
    ASSERT_NE(thickness, nullptr);
    EXPECT_EQ(thickness->at("kind"), "number");
    EXPECT_EQ(thickness->at("min"), 0);
    EXPECT_EQ(thickness->at("max"), 9);
    // The text starts with the digit zero, exactly as the map spells it, and the comparison is
    // exact.
    EXPECT_EQ(thickness->at("zero"), "0ff");
}

}  // namespace
