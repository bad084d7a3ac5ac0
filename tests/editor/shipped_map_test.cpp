// The pages and searches of the editor with the map the program ships with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "params/editor_layout.hpp"

namespace params {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

std::vector<ParamGroup> groups(unsigned page, std::string_view search = {}) {
    return gather_groups(object("program").fields, page, search);
}

std::vector<std::string> titles(const std::vector<ParamGroup>& list) {
    std::vector<std::string> out;
    for (const ParamGroup& g : list) out.push_back(g.title);
    return out;
}

bool contains(const std::vector<std::string>& list, std::string_view title) {
    return std::find(list.begin(), list.end(), title) != list.end();
}

TEST(ShippedPages, EveryValueFieldIsOnExactlyOnePage) {
    size_t shown = 0;
    for (unsigned page = 0; page < editor_pages.size(); page++)
        for (const ParamGroup& g : groups(page)) shown += g.fields.size();
    EXPECT_EQ(shown, 934u);
}

TEST(ShippedPages, EffectsInDocumentOrder) {
    EXPECT_THAT(titles(groups(3)),
                ElementsAre("INSERT EFFECT 1", "INSERT EFFECT 2", "INSERT EFFECT 3", "INSERT EFFECT 4",
                            "INSERT EFFECT 5", "Master Effect 1", "Master Effect 2",
                            "Master Effect Returns", "TOTAL EFFECT", "EFFECT LFO"));
}

TEST(ShippedPages, OscillatorsAndCommon) {
    const std::vector<std::string> osc1 = titles(groups(1));
    ASSERT_EQ(osc1.size(), 23u);
    EXPECT_EQ(osc1.front(), "MULTISAMPLE 1");
    EXPECT_EQ(osc1.back(), "AMS MIXER 2");
    for (const char* title : {"PITCH", "FILTER EG", "AMP EG"}) EXPECT_TRUE(contains(osc1, title)) << title;

    const std::vector<std::string> common = titles(groups(0));
    ASSERT_GE(common.size(), 5u);
    EXPECT_EQ(common.front(), "CONTROLLER");
    EXPECT_THAT(std::vector<std::string>(common.end() - 4, common.end()),
                ElementsAre("PITCH EG", "LFO COMMON", "KEY TRACK 1", "KEY TRACK 2"));

    const std::vector<ParamGroup> osc2 = groups(2);
    ASSERT_EQ(osc2.size(), 1u);
    EXPECT_EQ(osc2[0].title, "PCM OSC 2 STORAGE");
    EXPECT_EQ(osc2[0].fields.size(), 303u);
}

TEST(ShippedSearch, AttackToneAdjustAndTrackEq) {
    EXPECT_THAT(titles(groups(0, "attack")),
                ElementsAre("OSC 1 \u00B7 PITCH EG", "OSC 1 \u00B7 FILTER EG", "OSC 1 \u00B7 AMP EG",
                            "OSC 1 \u00B7 AMS MIXER 1", "OSC 1 \u00B7 AMS MIXER 2",
                            "OSC 2 \u00B7 PCM OSC 2 STORAGE"));

    std::vector<std::string> tone_adjust;
    for (int n = 1; n <= 8; n++) {
        tone_adjust.push_back("TONE ADJUST SLIDER " + std::to_string(n));
        tone_adjust.push_back("TONE ADJUST SWITCH " + std::to_string(n));
    }
    tone_adjust.push_back("TONE ADJUST SWITCH");
    EXPECT_THAT(titles(groups(4, "tone adjust")), UnorderedElementsAreArray(tone_adjust));

    const std::vector<ParamGroup> eq = groups(0, "track eq");
    ASSERT_EQ(eq.size(), 1u);
    EXPECT_EQ(eq[0].title, "TRACK EQ");
    EXPECT_EQ(eq[0].fields.size(), 26u);
    EXPECT_EQ(eq[0].colour, (Colour{255, 145, 54}));
    // Without a search the two halves are on different pages.
    EXPECT_TRUE(contains(titles(groups(0)), "TRACK EQ"));
    EXPECT_TRUE(contains(titles(groups(5)), "TRACK EQ"));
}

}  // namespace
}  // namespace params
