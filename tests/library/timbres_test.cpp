// What a Combination's timbres and drum track play, and how they follow moved Programs.
#include <gtest/gtest.h>

#include "library/timbres.hpp"
#include "library/users.hpp"
#include "params/map.hpp"
#include "support/combinations.hpp"

namespace {

using combinations::Bytes;
using library::Plays;
using What = library::Plays::What;
using namespace combinations;

constexpr size_t kA005 = 5, kB010 = 138, kE127 = 639;

library::Library with_programs(std::initializer_list<size_t> slots) {
    library::Library library;
    for (size_t slot : slots) library.slots[slot] = program("P");
    return library;
}

TEST(Timbres, TheMapsCombinationIsTheSizeTheDumpsHave) {
    EXPECT_EQ(params::object("combi").size, kSize);
    EXPECT_EQ(sysex::kCombinationObject.size, kSize);
}

TEST(Timbres, StatusAndBankSayWhatEachTimbrePlays) {
    struct Case {
        size_t timbre;
        Status status;
        uint8_t bank, number;
        Plays plays;
    };
    const library::Library library = with_programs({kA005, kE127});
    const Case cases[] = {
        {0, Int, 0, 5, {What::Program, kA005}},
        {15, Int, 4, 127, {What::Program, kE127}},
        {7, Int, 1, 10, {What::EmptySlot, kB010}},
        {3, Int, kGm, 5, {What::GM, std::nullopt}},
        {1, Off, 0, 5, {What::Off, kA005}},
        {2, Off, kGm, 5, {What::Off, std::nullopt}},
        {9, Ext, 0, 5, {What::External, std::nullopt}},
        {12, Ex2, kGm, 0, {What::External, std::nullopt}},
        {4, Int, 6, 5, {What::Off, std::nullopt}},  // a bank the map does not name
    };
    for (const Case& c : cases) {
        Bytes data = silent(c.timbre);
        set_timbre(data, c.timbre, c.status, c.bank, c.number);
        const auto played = library::timbres_played(data, library);
        EXPECT_EQ(played[c.timbre], c.plays) << "timbre " << c.timbre + 1 << " status " << int(c.status) << " bank "
                                             << int(c.bank);
        for (size_t t = 0; t < library::kTimbres; t++) {
            if (t == c.timbre) continue;
            EXPECT_EQ(played[t].what, What::Off) << "timbre " << t + 1;
        }
    }
}

TEST(Timbres, DrumTracksPlayAProgramWhileSwitchedOn) {
    struct Case {
        bool on;
        uint8_t bank, number;
        Plays plays;
    };
    const library::Library library = with_programs({kA005});
    const Case cases[] = {
        {true, 0, 5, {What::Program, kA005}},
        {true, 1, 10, {What::EmptySlot, kB010}},
        {true, kGm, 5, {What::GM, std::nullopt}},
        {false, 0, 5, {What::Off, kA005}},
    };
    for (const Case& c : cases) {
        Bytes combination = silent(1);
        set_drum_track(combination, c.on, c.bank, c.number);
        EXPECT_EQ(library::combination_drum_track(combination, library), c.plays) << "bank " << int(c.bank);
        library::Program player = program("Player");
        set_program_drum_track(player, c.on, c.bank, c.number);
        EXPECT_EQ(library::program_drum_track(player.data, library), c.plays) << "bank " << int(c.bank);
    }
}

TEST(Timbres, PlaysInWords) {
    EXPECT_EQ(library::plays_text({What::Program, kB010}), "B010");
    EXPECT_EQ(library::plays_text({What::EmptySlot, kE127}), "E127 not read yet");
    EXPECT_EQ(library::plays_text({What::GM, std::nullopt}), "GM");
    EXPECT_EQ(library::plays_text({What::External, std::nullopt}), "external");
    library::Library library;
    library.slots[kB010] = program("Warm Pad");
    EXPECT_EQ(library::plays_text({What::Program, kB010}, library), "B010 Warm Pad");
    EXPECT_EQ(library::plays_text({What::EmptySlot, kE127}, library), "E127 not read yet");
}

TEST(Repoint, TimbresNamingAMovedProgramFollowIt) {
    struct Case {
        const char* what;
        Status status;
        uint8_t bank, number;
        library::Relocation relocation;
        uint8_t bank_after, number_after;
    };
    const Case cases[] = {
        {"a move to another bank", Int, 0, 5, {{kA005, kB010}}, 1, 10},
        {"across the end of a bank", Int, 0, 127, {{127, 128}}, 1, 0},
        {"from the last slot to the first", Int, 4, 127, {{kE127, 0}}, 0, 0},
        {"an off timbre keeps naming its Program", Off, 0, 5, {{kA005, 6}}, 0, 6},
        {"an external timbre is left alone", Ext, 0, 5, {{kA005, 6}}, 0, 5},
        {"an EX2 timbre is left alone", Ex2, 1, 10, {{kB010, 6}}, 1, 10},
        {"a GM timbre is left alone", Int, kGm, 5, {{kA005, 6}}, kGm, 5},
        {"a Program not moved", Int, 0, 5, {{6, 7}}, 0, 5},
    };
    for (const Case& c : cases) {
        Bytes data = silent(2);
        set_timbre(data, 6, c.status, c.bank, c.number);
        const size_t changed = library::repoint_combination(data, c.relocation);
        const bool moves = c.bank != c.bank_after || c.number != c.number_after;
        EXPECT_EQ(changed, moves ? 1u : 0u) << c.what;
        EXPECT_EQ(data[timbre_base(6)] & 0x07, c.bank_after) << c.what;
        EXPECT_EQ(data[timbre_base(6)] >> 4 & 0x03, c.status) << c.what;
        EXPECT_EQ(data[timbre_base(6) + 1], c.number_after) << c.what;
    }
}

TEST(Repoint, ASwapExchangesReferencesWithoutChainingThem) {
    Bytes data = silent(3);
    set_timbre(data, 0, Int, 0, 5);
    set_timbre(data, 1, Int, 0, 6);
    set_drum_track(data, true, 0, 6);
    EXPECT_EQ(library::repoint_combination(data, {{5, 6}, {6, 5}}), 3u);
    EXPECT_EQ(data[timbre_base(0) + 1], 6);
    EXPECT_EQ(data[timbre_base(1) + 1], 5);
    EXPECT_EQ(data[kDrumTrackNumber], 5);

    library::Program player = program("Player");
    set_program_drum_track(player, true, 4, 127);
    EXPECT_EQ(library::repoint_program(player.data, {{kE127, kB010}}), 1u);
    EXPECT_EQ(player.data[kProgramDrumTrackBank], 1);
    EXPECT_EQ(player.data[kProgramDrumTrackNumber], 10);
}

// Every timbre and the drum track move; nothing else of the Combination may change, bit for bit.
TEST(Repoint, OnlyBankAndNumberBitsChange) {
    const Bytes before = [] {
        Bytes data = silent(4);
        for (size_t t = 0; t < library::kTimbres; t++)
            set_timbre(data, t, t % 2 ? Off : Int, static_cast<uint8_t>(t % 5), static_cast<uint8_t>(120 + t / 2));
        set_drum_track(data, true, 3, 127);
        return data;
    }();
    library::Relocation everywhere;
    for (size_t slot = 0; slot < sysex::kSlots; slot++) everywhere[slot] = (slot + 1) % sysex::kSlots;
    Bytes after = before;
    EXPECT_EQ(library::repoint_combination(after, everywhere), library::kTimbres + 1);

    Bytes may_change(kSize, 0);
    for (size_t t = 0; t < library::kTimbres; t++) {
        may_change[timbre_base(t)] = 0x07;
        may_change[timbre_base(t) + 1] = 0xFF;
    }
    may_change[kDrumTrackBank] = 0xFF;
    may_change[kDrumTrackNumber] = 0xFF;
    for (size_t i = 0; i < kSize; i++)
        EXPECT_EQ((before[i] ^ after[i]) & ~may_change[i], 0) << "byte " << i;
    // Each moved one slot on, across bank ends: timbre 15's E127 to A000, the drum track's D127 to E000.
    EXPECT_EQ(after[timbre_base(14)] & 0x07, 0);
    EXPECT_EQ(after[timbre_base(14) + 1], 0);
    EXPECT_EQ(after[kDrumTrackBank], 4);
    EXPECT_EQ(after[kDrumTrackNumber], 0);
}

}  // namespace

namespace {

TEST(UsersIndex, CombinationsAndProgramsThatPlayASlot) {
    library::Library library = with_programs({0, kA005});
    Bytes layered = silent(5);  // two timbres on A005, one off on B010
    set_timbre(layered, 0, Int, 0, 5);
    set_timbre(layered, 3, Int, 0, 5);
    set_timbre(layered, 4, Off, 1, 10);
    put(library, 0, layered);
    Bytes drums = silent(6);  // its drum track on A005, a timbre on the empty B010
    set_drum_track(drums, true, 0, 5);
    set_timbre(drums, 15, Int, 1, 10);
    put(library, 300, drums);
    Bytes quiet = silent(7);  // names A005 only where nothing sounds
    set_drum_track(quiet, false, 0, 5);
    set_timbre(quiet, 2, Ext, 0, 5);
    put(library, 511, quiet);
    set_program_drum_track(*library.slots[0], true, 0, 5);

    const library::UsersIndex index(library);
    EXPECT_EQ(index.of(kA005), (library::Users{{0, 300}, {0}}));
    EXPECT_EQ(index.of(kB010), (library::Users{{300}, {}}));
    EXPECT_TRUE(index.of(6).empty());
    EXPECT_TRUE(index.of(sysex::kSlots).empty());
}

}  // namespace
