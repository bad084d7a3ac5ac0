// Combinations exported with the Programs they play.
#include <gtest/gtest.h>

#include "library/with_programs.hpp"
#include "support/combinations.hpp"

namespace {

using namespace combinations;

TEST(WithPrograms, TheChosenCombinationsBringEveryProgramTheyName) {
    library::Library library;
    for (size_t slot : {5u, 7u, 138u, 256u, 385u, 639u}) library.slots[slot] = program("P");
    set_program_drum_track(*library.slots[5], false, 3, 1);  // A005 names D001 on its drum track
    Bytes chosen = silent(1);
    set_timbre(chosen, 0, Int, 0, 5);
    set_timbre(chosen, 1, Off, 1, 10);   // B010: off, still named
    set_timbre(chosen, 2, Ext, 4, 127);  // E127: another instrument's
    set_timbre(chosen, 3, Int, 3, 100);  // D100: no Program there
    set_drum_track(chosen, false, 0, 7);
    put(library, 3, chosen);
    Bytes other = silent(2);
    set_timbre(other, 0, Int, 2, 0);  // C000
    put(library, 4, other);

    const library::Library exported = library::with_programs(library, std::vector<size_t>{3});
    std::vector<size_t> programs;
    for (size_t slot = 0; slot < exported.slots.size(); slot++)
        if (exported.slots[slot]) programs.push_back(slot);
    EXPECT_EQ(programs, (std::vector<size_t>{5, 7, 138, 385}));
    EXPECT_EQ(exported.combination_data(3), library.combination_data(3));
    EXPECT_EQ(exported.other_counts(), std::vector<std::string>{"1 Combination"});
}

}  // namespace
