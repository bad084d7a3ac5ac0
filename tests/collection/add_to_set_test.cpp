// "Add to this set": a file's Combinations and their Programs into a set, nothing overwritten.
#include <gtest/gtest.h>

#include "collection/add_to_set.hpp"
#include "support/combinations.hpp"

namespace {

using namespace combinations;

constexpr uint8_t kX = 0x21, kY = 0x32, kOther = 0x40;  // sounds: the bodies' fill bytes

// A set whose A000-A009 and C005 (sound Y, under another name) are taken.
library::Library set_with(size_t empty_programs = sysex::kSlots, size_t empty_combinations = sysex::kCombinationSlots) {
    library::Library set;
    for (size_t slot = 0; slot < 10; slot++) set.slots[slot] = program("Taken", static_cast<uint8_t>(kOther + slot));
    set.slots[261] = program("Y here", kY);
    // Fill from the end until only the empty slots asked for are left.
    for (size_t slot = sysex::kSlots; slot-- > 0 && set.slots.size() - set.occupied() > empty_programs;)
        if (!set.slots[slot]) set.slots[slot] = program("Filler", static_cast<uint8_t>(0x80 | (slot & 0x3F)));
    for (size_t c = 0; c + empty_combinations < sysex::kCombinationSlots; c++) put(set, c, silent(100 + c));
    return set;
}

// Combination A000 playing A000 (X) and A001 (Y), its drum track on A002, which the file lacks.
library::Library file_with(uint8_t second_sound = kY) {
    library::Library file;
    file.slots[0] = program("X", kX);
    file.slots[1] = program("Y", second_sound);
    Bytes combination = silent(9);
    set_timbre(combination, 0, Int, 0, 0);
    set_timbre(combination, 5, Int, 0, 1);
    set_drum_track(combination, true, 0, 2);
    put(file, 0, combination);
    return file;
}

TEST(AddToSet, ProgramsGoWhereTheirSoundIsOrIntoEmptySlots) {
    struct Case {
        const char* what;
        library::Library set;
        library::Library file;
        library::Relocation programs;
        std::vector<size_t> copied;
        size_t combination_slot;
    };
    const Case cases[] = {
        {"Y is in the set already", set_with(), file_with(), {{0, 10}, {1, 261}}, {0}, 0},
        {"two Programs of one sound are copied once", set_with(), file_with(kX), {{0, 10}, {1, 10}}, {0}, 0},
        {"exactly enough room", set_with(1, 1), file_with(), {{0, 10}, {1, 261}}, {0}, 511},
    };
    for (const Case& c : cases) {
        const auto plan = collection::plan_add(c.set, c.file);
        ASSERT_TRUE(plan) << c.what << ": " << plan.error();
        EXPECT_EQ(plan->programs, c.programs) << c.what;
        EXPECT_EQ(plan->copied, c.copied) << c.what;
        EXPECT_EQ(plan->combinations, (std::map<size_t, size_t>{{0, c.combination_slot}})) << c.what;
        EXPECT_EQ(plan->missing, std::vector<size_t>{2}) << c.what;
    }
}

TEST(AddToSet, TooFewEmptySlotsChangeNothingAndSayWhy) {
    struct Case {
        library::Library set;
        library::Library file;
        std::string reason;
    };
    const Case cases[] = {
        {set_with(1), file_with(0x7F),
         "Not added: the Combinations play 2 Programs this set does not have, and it has only 1 empty Program slot."},
        {set_with(0), file_with(),
         "Not added: the Combinations play 1 Program this set does not have, and it has only 0 empty Program slots."},
        {set_with(sysex::kSlots, 0), file_with(),
         "Not added: 1 Combination needs a slot each, and this set has only 0 empty Combination slots."},
        // X twice in the file is one Program to copy.
        {set_with(0), file_with(kX),
         "Not added: the Combinations play 1 Program this set does not have, and it has only 0 empty Program slots."},
    };
    for (const Case& c : cases) {
        const auto plan = collection::plan_add(c.set, c.file);
        ASSERT_FALSE(plan);
        EXPECT_EQ(plan.error(), c.reason);
    }
}

// What comes without a slot of its own is told as it is: a sound the set has, or one the
// file holds twice; and the slots the file's Combinations play but the file lacks are named.
TEST(AddToSet, TheTextsSayWhatIsSharedAndWhatIsMissing) {
    struct Case {
        const char* what;
        library::Library file;
        std::string shared;
    };
    library::Library three = file_with(kX);
    three.slots[2] = program("Y again", kY);
    const Case cases[] = {
        {"Y is in the set", file_with(), "1 Program the set has already"},
        {"X twice in the file", file_with(kX), "1 Program the same as another of the file"},
        {"both", three, "1 Program the set has already; 1 Program the same as another of the file"},
        {"all new", file_with(0x7F), ""},
    };
    for (const Case& c : cases) {
        const auto plan = collection::plan_add(set_with(), c.file);
        ASSERT_TRUE(plan) << c.what << ": " << plan.error();
        EXPECT_EQ(collection::shared_text(*plan), c.shared) << c.what;
    }
    const auto plan = collection::plan_add(set_with(), file_with());
    ASSERT_TRUE(plan);
    EXPECT_EQ(collection::missing_text(*plan, "set.syx"),
              "The Combinations of set.syx play A002, which the file holds no Program in. Added, they would play "
              "whatever this set holds in that slot.");
}

TEST(AddToSet, CarriedOutTheCombinationPlaysTheSameSounds) {
    library::Library set = set_with();
    const library::Library file = file_with();
    const auto plan = collection::plan_add(set, file);
    ASSERT_TRUE(plan);
    collection::add_to(set, file, *plan);

    ASSERT_TRUE(set.slots[10]);
    EXPECT_EQ(set.slots[10]->name(), "X");
    EXPECT_EQ(set.slots[261]->name(), "Y here");  // the sound already there, left as it was
    const auto before = file.combination_data(0);
    const auto after = set.combination_data(0);
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)[timbre_base(0) + 1], 10);                                  // A010
    EXPECT_EQ((*after)[timbre_base(5)] & 0x07, 2);                                // C005
    EXPECT_EQ((*after)[timbre_base(5) + 1], 5);
    EXPECT_EQ((*after)[kDrumTrackNumber], 2);                                     // A002: nothing to follow
    Bytes expected = *before;
    set_timbre(expected, 0, Int, 0, 10);
    set_timbre(expected, 5, Int, 2, 5);
    EXPECT_EQ(*after, expected);
}

}  // namespace
