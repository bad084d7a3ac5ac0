// What each timbre of a Combination plays and how it is set, as the Timbres page lists it.
#include "library/timbre_rows.hpp"

#include <gtest/gtest.h>

#include "support/programs.hpp"

namespace {

using What = library::Plays::What;

struct Timbre {
    size_t timbre;
    int64_t status, bank, number;
    int64_t channel = 0, volume = 100, pan = 64, transpose = 0;
    int64_t key_bottom = 0, key_top = 127, velocity_bottom = 1, velocity_top = 127;
    // What the row says.
    const char* status_text;
    bool off;
    What plays;
    const char* plays_text;
    const char* channel_text = "0";
    const char* pan_text = "C064";
};

// Status 0 INT, 1 Off, 2 EXT, 3 EX2; bank 0 … 4 = A … E, 5 = GM.
const Timbre kTimbres[] = {
    {0, 0, 0, 0, 0, 127, 64, 0, 0, 59, 1, 127, "INT", false, What::Program, "A000 Grand Piano"},
    {1, 0, 1, 10, 1, 90, 1, -12, 60, 127, 64, 127, "INT", false, What::Program, "B010 Warm Strings", "1", "L001"},
    {2, 0, 2, 5, 15, 0, 0, 60, 0, 127, 1, 63, "INT", false, What::EmptySlot, "C005 not read yet", "15", "Random"},
    {3, 0, 5, 0, 16, 100, 127, 0, 0, 127, 1, 127, "INT", false, What::GM, "GM 001", "Gch", "R127"},
    {4, 2, 0, 0, 3, 100, 64, 0, 0, 127, 1, 127, "EXT", false, What::External, "external", "3"},
    {5, 3, 5, 7, 4, 100, 64, 0, 0, 127, 1, 127, "EX2", false, What::External, "external", "4"},
    {6, 1, 0, 0, 0, 100, 64, 0, 0, 127, 1, 127, "Off", true, What::Off, "A000 Grand Piano"},
    {7, 0, 4, 127, 0, 100, 64, 0, 0, 127, 1, 127, "INT", false, What::Program, "E127 Last One"},
    {15, 0, 3, 127, 0, 100, 64, 0, 36, 48, 100, 127, "INT", false, What::EmptySlot, "D127 not read yet"},
};

TEST(TimbreRows, EachRowSaysWhatItsTimbrePlaysAndHowItIsSet) {
    library::Library library;
    library.slots[sysex::Slot{0, 0}.index()] = programs::program("Grand Piano");
    library.slots[sysex::Slot{1, 10}.index()] = programs::program("Warm Strings");
    library.slots[sysex::Slot{4, 127}.index()] = programs::program("Last One");
    std::vector<uint8_t> combi(*params::object("combi").size, 0);
    // Every timbre not in the table plays A000 at once, so a row read from the wrong timbre shows.
    for (const Timbre& t : kTimbres) {
        const library::TimbreFields& f = library::timbre_fields(t.timbre);
        const std::pair<const params::Field*, int64_t> values[] = {
            {f.status, t.status},         {f.bank, t.bank},           {f.number, t.number},
            {f.channel, t.channel},       {f.volume, t.volume},       {f.pan, t.pan},
            {f.transpose, t.transpose},   {f.key_bottom, t.key_bottom}, {f.key_top, t.key_top},
            {f.velocity_bottom, t.velocity_bottom}, {f.velocity_top, t.velocity_top},
        };
        for (auto [field, value] : values) field->set(combi, value);
    }
    const auto rows = library::timbre_rows(combi, library);
    for (const Timbre& t : kTimbres) {
        SCOPED_TRACE("timbre " + std::to_string(t.timbre + 1));
        const library::TimbreRow& row = rows[t.timbre];
        EXPECT_EQ(row.status, t.status_text);
        EXPECT_EQ(row.off, t.off);
        EXPECT_EQ(row.plays.what, t.plays);
        EXPECT_EQ(row.program, t.plays_text);
        EXPECT_EQ(row.channel, t.channel_text);
        EXPECT_EQ(row.volume, t.volume);
        EXPECT_EQ(row.pan, t.pan_text);
        EXPECT_EQ(row.transpose, t.transpose);
        EXPECT_EQ(row.key_bottom, t.key_bottom);
        EXPECT_EQ(row.key_top, t.key_top);
        EXPECT_EQ(row.velocity_bottom, t.velocity_bottom);
        EXPECT_EQ(row.velocity_top, t.velocity_top);
        if (t.plays == What::External || t.plays == What::GM)
            EXPECT_FALSE(row.plays.slot);
        else
            EXPECT_EQ(row.plays.slot, sysex::Slot::index_of(size_t(t.bank), size_t(t.number)));
    }
}

// Timbres sit 115 bytes apart from byte 788, the Program's bank and status sharing a byte.
TEST(TimbreRows, FieldsOfEachTimbreLieInItsOwnBytes) {
    for (size_t t = 0; t < library::kTimbres; t++) {
        const library::TimbreFields& f = library::timbre_fields(t);
        const uint32_t base = 788 + 115 * uint32_t(t);
        EXPECT_EQ(f.bank->off, base) << t;
        EXPECT_EQ(f.status->off, base) << t;
        EXPECT_EQ(f.number->off, base + 1) << t;
        EXPECT_EQ(f.key_top->off, base + 13) << t;
        EXPECT_EQ(f.velocity_bottom->off, base + 18) << t;
    }
}

// A bank value the map does not name is neither a Program slot nor GM: shown as stored.
TEST(TimbreRows, AnUnnamedBankIsShownAsStored) {
    std::vector<uint8_t> combi(*params::object("combi").size, 0);
    const library::TimbreFields& f = library::timbre_fields(2);
    f.bank->set(combi, 6);
    f.number->set(combi, 12);
    const library::TimbreRow row = library::timbre_rows(combi, library::Library{})[2];
    EXPECT_FALSE(row.plays.slot);
    EXPECT_EQ(row.program, "bank " + f.bank->format(6) + " 012");
}

}  // namespace
