// Similar sounds: the nearest sounds by the bytes that differ, the same oscillator mode and
// multisamples first, and the step that brings older files up to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "collection/collection.hpp"
#include "collection/schema.hpp"
#include "collection/similarity.hpp"
#include "params/map.hpp"
#include "sounds.hpp"

namespace {

using collection::Collection;
using fixtures::Bytes;

const params::Field& program_field(std::string_view name, std::string_view section) {
    const auto& fields = params::object("program").fields;
    return *std::find_if(fields.begin(), fields.end(),
                         [&](const params::Field& f) { return f.name == name && f.section == section; });
}

const params::Field& oscillator_mode() { return program_field("Oscillator Mode", "PROGRAM COMMON"); }
const params::Field& osc1_multisample() { return program_field("Multisample No.", "PCM OSC1 STORAGE"); }
const params::Field& osc2_multisample() { return program_field("Multisample No.", "PCM OSC2 STORAGE"); }

// A single-oscillator Program under `name`.
Bytes base(const std::string& name) {
    Bytes data = fixtures::sound_data(1, name);
    oscillator_mode().set(data, 0);
    return data;
}

// The base with `count` bytes changed from offset `from` on (offsets in the whole data).
Bytes changed(Bytes data, size_t from, size_t count) {
    for (size_t at = from; at < from + count; at++) data[at] ^= 0x01;
    return data;
}

// Known distances from "Base Pad": bytes outside the name changed one by one; the voice
// (oscillator mode and multisamples) changed by one byte for two of them.
std::vector<std::pair<std::string, Bytes>> fixture() {
    Bytes double_mode = base("Double Mode");
    oscillator_mode().set(double_mode, 1);
    Bytes other_sample = changed(base("Other Sample"), osc1_multisample().off, 1);
    Bytes unrelated = changed(base("Unrelated"), 1420, 300);
    oscillator_mode().set(unrelated, 1);
    return {
        {"Base Pad", base("Base Pad")},
        {"Near One", changed(base("Near One"), 100, 1)},
        {"Near Three B", changed(base("Near Three B"), 200, 3)},
        {"Near Three A", changed(base("Near Three A"), 500, 3)},
        // The second oscillator's multisample does not count while one oscillator plays.
        {"Osc2 Only", changed(base("Osc2 Only"), osc2_multisample().off, 1)},
        {"Far Same", changed(base("Far Same"), 1100, 40)},
        {"Other Sample", other_sample},
        {"Double Mode", double_mode},
        {"Unrelated", unrelated},
    };
}

struct SimilarTest : ::testing::Test {
    fixtures::Folder folder;
    std::filesystem::path db = folder.path / "Patchwell" / "collection.db";
    std::map<std::string, int64_t> ids;

    Collection open() {
        auto opened = Collection::open(db);
        EXPECT_TRUE(opened) << opened.error();
        return std::move(*opened);
    }

    void add_fixture(Collection& store) {
        fixtures::Batch programs;
        for (auto& [name, data] : fixture()) {
            programs.slots.push_back(sysex::slot_name(0, static_cast<unsigned>(programs.slots.size())));
            programs.data.push_back(std::move(data));
        }
        ASSERT_TRUE(store.add(fixtures::file("/pads.syx"), programs.programs()));
        const auto all = store.search({.limit = 100});
        ASSERT_TRUE(all);
        for (const auto& sound : *all) ids[sound.names.front()] = sound.id;
    }

    // "Name distance" for each sound found, "*" after the distance for the same voice.
    std::vector<std::string> similar(Collection& store, const std::string& name, size_t limit) {
        auto found = store.similar(ids.at(name), limit);
        EXPECT_TRUE(found) << found.error();
        if (!found) return {};
        EXPECT_TRUE(found->exact);
        std::vector<std::string> rows;
        for (const auto& s : found->sounds)
            rows.push_back(s.sound.names.front() + " " + std::to_string(s.distance) + (s.same_voice ? "*" : ""));
        return rows;
    }
};

TEST_F(SimilarTest, NearestFirstWithTheSameOscillatorModeAndMultisamplesAhead) {
    Collection store = open();
    add_fixture(store);
    struct Case {
        std::string sound;
        size_t limit;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Base Pad", 20,
         {"Near One 1*", "Osc2 Only 1*", "Near Three A 3*", "Near Three B 3*", "Far Same 40*", "Double Mode 1",
          "Other Sample 1", "Unrelated 301"}},
        // Cut short: the sounds left out are not read, and those shown are still the nearest.
        {"Base Pad", 3, {"Near One 1*", "Osc2 Only 1*", "Near Three A 3*"}},
        {"Base Pad", 6, {"Near One 1*", "Osc2 Only 1*", "Near Three A 3*", "Near Three B 3*", "Far Same 40*", "Double Mode 1"}},
        {"Double Mode", 20,
         {"Unrelated 300*", "Base Pad 1", "Near One 2", "Osc2 Only 2", "Other Sample 2", "Near Three A 4",
          "Near Three B 4", "Far Same 41"}},
        {"Far Same", 2, {"Base Pad 40*", "Near One 41*"}},
        {"Near One", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(similar(store, c.sound, c.limit), c.expected) << c.sound << ", " << c.limit << " asked for";
}

TEST_F(SimilarTest, ComparesOnlySoundsOfTheSameKindAndKnowsEachSound) {
    Collection store = open();
    add_fixture(store);
    // A Combination whose data begins as the Base Pad's does is never a similar Program.
    Bytes combination = base("Base Combi");
    combination.resize(sysex::kCombinationObject.size, 0);
    collection::Seen seen{"CA000", combination, sysex::kCombinationObject.kind};
    ASSERT_TRUE(store.add(fixtures::file("/combis.syx"), std::span(&seen, 1)));
    const auto found = store.similar(ids.at("Base Pad"), 100);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->sounds.size(), ids.size() - 1);
    for (const auto& s : found->sounds) EXPECT_EQ(s.sound.kind, sysex::kProgramKind);

    const auto missing = store.similar(12345);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "The collection has no such sound.");
}

// When no sound is near and many are about as far, not all are compared byte for byte: the
// list still comes, nearest first among those compared, and says it is not exact.
TEST_F(SimilarTest, ManyFarSoundsGiveAListThatSaysItIsApproximate) {
    std::mt19937 random(7);
    fixtures::Batch programs;
    for (unsigned i = 0; i < 1200; i++) {
        Bytes data = base("Far " + std::to_string(i));
        for (size_t at = sysex::kNameLength; at < data.size(); at++) data[at] = static_cast<uint8_t>(random() & 0x7F);
        programs.slots.push_back(sysex::slot_name(0, i % sysex::kPerBank));
        programs.data.push_back(std::move(data));
    }
    Collection store = open();
    ASSERT_TRUE(store.add(fixtures::file("/far.syx"), programs.programs()));
    const auto found = store.similar(1, 5);
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found->sounds.size(), 5u);
    EXPECT_FALSE(found->exact);
    EXPECT_TRUE(std::is_sorted(found->sounds.begin(), found->sounds.end(),
                               [](const auto& a, const auto& b) { return a.distance < b.distance; }));
}

// A file of the version before signatures is brought up to date: every sound kept gets its
// signature and voice, and sounds added later find the older ones.
TEST_F(SimilarTest, AFileOfThePreviousVersionGetsEverySoundsSignature) {
    {
        Collection store = open();
        add_fixture(store);
    }
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(common::utf8_of(db).c_str(), &handle), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(handle,
                           "DROP INDEX sounds_by_kind_sub_category; ALTER TABLE sounds DROP COLUMN sub_category; "
                           "DROP TABLE likeness; PRAGMA user_version = 5;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(handle);
    sqlite3_close(handle);

    Collection store = open();
    EXPECT_EQ(fixtures::query_text(db, "PRAGMA user_version"), std::to_string(collection::kSchemaVersion));
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM likeness"), std::to_string(ids.size()));
    EXPECT_EQ(similar(store, "Base Pad", 3), (std::vector<std::string>{"Near One 1*", "Osc2 Only 1*", "Near Three A 3*"}));
    auto later = fixtures::batch({{"A000", changed(base("Later"), 1700, 2)}});
    ASSERT_TRUE(store.add(fixtures::file("/later.syx"), later.programs()));
    const auto later_found = store.search({.text = "Later"});
    ASSERT_TRUE(later_found && later_found->size() == 1);
    ids["Later"] = later_found->front().id;
    EXPECT_EQ(similar(store, "Later", 2), (std::vector<std::string>{"Base Pad 2*", "Near One 3*"}));
}

TEST(SimilarWords, DistanceInWords) {
    EXPECT_EQ(collection::distance_words(0), "identical apart from the name");
    EXPECT_EQ(collection::distance_words(1), "1 byte differs");
    EXPECT_EQ(collection::distance_words(12), "12 bytes differ");
}

}  // namespace
