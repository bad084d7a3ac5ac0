// Adding, finding and marking sounds in a collection file.
#include <gtest/gtest.h>

#include <algorithm>

#include "collection/collection.hpp"
#include "collection/schema.hpp"
#include "sounds.hpp"

namespace {

using collection::Collection;
using collection::Query;
using fixtures::batch;
using fixtures::file;
using fixtures::sound_data;

std::vector<std::vector<std::string>> names_of(const std::vector<collection::Sound>& sounds) {
    std::vector<std::vector<std::string>> names;
    for (const auto& sound : sounds) names.push_back(sound.names);
    return names;
}

struct CollectionTest : ::testing::Test {
    fixtures::Folder folder;
    std::filesystem::path db = folder.path / "Patchwell" / "collection.db";

    Collection open() {
        auto opened = Collection::open(db);
        EXPECT_TRUE(opened) << opened.error();
        return std::move(*opened);
    }

    // Two files: the same three sounds, two of them renamed, and one sound of its own each.
    void add_two_files(Collection& store) {
        auto first = batch({{"A000", sound_data(1, "Warm Pad 2")}, {"A001", sound_data(2, "Bass One")},
                            {"A002", sound_data(3, "Bright Keys")}, {"A003", sound_data(4, "Only Here")}});
        auto second = batch({{"B010", sound_data(1, "Pad X")}, {"B011", sound_data(2, "Bass One")},
                             {"B012", sound_data(3, "Keys 2")}, {"B013", sound_data(5, "Elsewhere")}});
        const auto added_first = store.add(file("/music/factory.syx"), first.programs());
        ASSERT_TRUE(added_first) << added_first.error();
        EXPECT_EQ(added_first->programs, 4u);
        EXPECT_EQ(added_first->new_sounds, 4u);
        const auto added_second = store.add(file("/music/downloads/pads.M50all"), second.programs());
        ASSERT_TRUE(added_second) << added_second.error();
        EXPECT_EQ(added_second->programs, 4u);
        EXPECT_EQ(added_second->new_sounds, 1u);
    }
};

TEST_F(CollectionTest, OneSoundUnderTwoNamesIsOneEntryWithBothNamesAndEveryPlace) {
    Collection store = open();
    add_two_files(store);
    const auto pads = store.search({.text = "pad", .in_tags = false, .in_files = false});
    ASSERT_TRUE(pads) << pads.error();
    ASSERT_EQ(pads->size(), 1u);
    EXPECT_EQ(pads->front().names, (std::vector<std::string>{"Warm Pad 2", "Pad X"}));
    EXPECT_EQ(pads->front().places, 2u);

    const auto places = store.places(pads->front().id);
    ASSERT_TRUE(places);
    ASSERT_EQ(places->size(), 2u);
    EXPECT_EQ(places->at(0).path, "/music/downloads/pads.M50all");
    EXPECT_EQ(places->at(0).slot, "B010");
    EXPECT_EQ(places->at(0).name, "Pad X");
    EXPECT_EQ(places->at(0).modified, 1700000000);
    EXPECT_GT(places->at(0).added, 0);
    EXPECT_EQ(places->at(1).slot, "A000");

    // The editor gets the sound back whole, under its first name.
    const auto program = store.program(pads->front().id);
    ASSERT_TRUE(program);
    EXPECT_EQ(*program, sound_data(1, "Warm Pad 2"));
}

TEST_F(CollectionTest, AddingAFileAgainAddsNoPlaceAndNoSound) {
    Collection store = open();
    add_two_files(store);
    auto again = batch({{"A000", sound_data(1, "Warm Pad 2")}});
    const auto added = store.add(file("/music/factory.syx"), again.programs());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->new_sounds, 0u);
    EXPECT_EQ(store.search({.text = "warm pad"})->front().places, 2u);
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM places"), "8");
}

TEST_F(CollectionTest, TheCollectionOutlivesTheConnection) {
    {
        Collection store = open();
        add_two_files(store);
        auto sound = store.search({.text = "bass"})->front().id;
        ASSERT_TRUE(store.set_favourite(sound, true));
        ASSERT_TRUE(store.add_tag(sound, " deep "));
    }
    Collection store = open();
    const auto bass = store.search({.text = "bass"});
    ASSERT_EQ(bass->size(), 1u);
    EXPECT_TRUE(bass->front().favourite);
    EXPECT_EQ(bass->front().tags, std::vector<std::string>{"deep"});
    EXPECT_EQ(fixtures::query_text(db, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(fixtures::query_text(db, "PRAGMA user_version"), std::to_string(collection::kSchemaVersion));
}

TEST_F(CollectionTest, SearchByNameTagCategoryAndFile) {
    Collection store = open();
    add_two_files(store);
    const int64_t keys = store.search({.text = "keys"})->front().id;
    const int64_t bass = store.search({.text = "bass"})->front().id;
    ASSERT_TRUE(store.add_tag(keys, "Live Set"));
    ASSERT_TRUE(store.set_favourite(bass, true));
    const int64_t keys_category = store.search({.text = "keys"})->front().category;

    struct Case {
        Query query;
        std::vector<std::vector<std::string>> names;
    };
    const std::vector<Case> cases = {
        // Short texts are read from every name, longer ones from the trigram index: both any case.
        {{.text = "X", .in_files = false}, {{"Warm Pad 2", "Pad X"}}},
        {{.text = "2", .in_tags = false, .in_files = false}, {{"Warm Pad 2", "Pad X"}, {"Bright Keys", "Keys 2"}}},
        {{.text = "KEYS 2"}, {{"Bright Keys", "Keys 2"}}},
        {{.text = "keys 2", .in_names = false}, {}},
        {{.text = "live", .in_names = false}, {{"Bright Keys", "Keys 2"}}},
        {{.text = "live", .in_tags = false}, {}},
        {{.text = "pads.m50", .in_names = false, .in_tags = false}, {{"Warm Pad 2", "Pad X"}, {"Bass One"}, {"Bright Keys", "Keys 2"}, {"Elsewhere"}}},
        // Folders do not count, only the file's own name.
        {{.text = "music", .in_names = false, .in_tags = false}, {}},
        {{.text = "nothing like it"}, {}},
        {{.text = "", .limit = 2}, {{"Warm Pad 2", "Pad X"}, {"Bass One"}}},
        {{.text = "", .favourites_first = true, .limit = 2}, {{"Bass One"}, {"Warm Pad 2", "Pad X"}}},
        {{.text = "e", .favourites_first = true}, {{"Bass One"}, {"Bright Keys", "Keys 2"}, {"Only Here"}, {"Elsewhere"}}},
    };
    for (const auto& c : cases) {
        const auto found = store.search(c.query);
        ASSERT_TRUE(found) << found.error();
        EXPECT_EQ(names_of(*found), c.names) << "\"" << c.query.text << "\"";
    }
    const auto by_category = store.search({.category = keys_category});
    ASSERT_TRUE(by_category);
    EXPECT_TRUE(std::all_of(by_category->begin(), by_category->end(),
                            [&](const auto& s) { return s.category == keys_category; }));
    EXPECT_TRUE(std::any_of(by_category->begin(), by_category->end(), [&](const auto& s) { return s.id == keys; }));
}

// One and two characters are looked for in another index than three and more: both find
// the same sounds in names, tags and file names, any case, and nothing else.
TEST_F(CollectionTest, ShortTextsFindTheSameSoundsAsLongOnes) {
    Collection store = open();
    auto first = batch({{"A000", sound_data(1, "Qu%rk")}, {"A001", sound_data(2, "Bass_2")}, {"A002", sound_data(3, "AB")}});
    auto second = batch({{"B000", sound_data(4, "Zz Top")}, {"B001", sound_data(1, "Other Name")}});
    ASSERT_TRUE(store.add(file("/music/quiet.syx"), first.programs()));
    ASSERT_TRUE(store.add(file("/music/loud.M50all"), second.programs()));
    ASSERT_TRUE(store.add_tag(store.search({.text = "bass"})->front().id, "Jx"));
    using Names = std::vector<std::vector<std::string>>;
    struct Case {
        Query query;
        Names names;
    };
    const std::vector<Case> cases = {
        {{.text = "q", .in_files = false}, {{"Qu%rk", "Other Name"}}},
        {{.text = "Q"}, {{"Qu%rk", "Other Name"}, {"Bass_2"}, {"AB"}}},  // "quiet.syx" holds every sound of its file
        {{.text = "%", .in_files = false}, {{"Qu%rk", "Other Name"}}},
        {{.text = "_", .in_files = false}, {{"Bass_2"}}},
        {{.text = "s_", .in_files = false}, {{"Bass_2"}}},
        {{.text = "ab", .in_files = false}, {{"AB"}}},
        {{.text = "b", .in_files = false}, {{"Bass_2"}, {"AB"}}},
        {{.text = "z ", .in_files = false}, {{"Zz Top"}}},
        {{.text = " t", .in_files = false}, {{"Zz Top"}}},
        {{.text = "jx"}, {{"Bass_2"}}},
        {{.text = "jx", .in_tags = false}, {}},
        {{.text = "x", .in_names = false, .in_tags = false}, {{"Qu%rk", "Other Name"}, {"Bass_2"}, {"AB"}}},
        {{.text = "m5", .in_names = false, .in_tags = false}, {{"Qu%rk", "Other Name"}, {"Zz Top"}}},
        // Folders are not searched, nor the gap between two names of a sound.
        {{.text = "mu", .in_names = false, .in_tags = false}, {}},
        {{.text = "kO", .in_files = false}, {}},
        {{.text = "é"}, {}},
        {{.text = "k", .in_names = false, .in_tags = false, .in_files = false}, {}},
    };
    for (const auto& c : cases) {
        const auto found = store.search(c.query);
        ASSERT_TRUE(found) << found.error();
        EXPECT_EQ(names_of(*found), c.names) << "\"" << c.query.text << "\"";
    }
    // A removed tag is no longer found, short or long.
    ASSERT_TRUE(*store.remove_tag(store.search({.text = "bass"})->front().id, "Jx"));
    EXPECT_TRUE(store.search({.text = "jx"})->empty());
}

// The list stops at the limit; the total counts every sound found, favourites leading.
TEST_F(CollectionTest, APageIsTheFirstRowsOfTheWholeList) {
    Collection store = open();
    fixtures::Batch bank;
    for (uint32_t i = 0; i < 30; i++) {
        bank.slots.push_back(sysex::slot_name(0, i));
        bank.data.push_back(sound_data(i, (i % 3 == 0 ? "Pad " : "Lead ") + std::to_string(i)));
    }
    ASSERT_TRUE(store.add(file("/bank.syx"), bank.programs()));
    const int64_t last_pad = store.search({.text = "pad 27"})->front().id;
    ASSERT_TRUE(store.set_favourite(last_pad, true));
    struct Case {
        Query query;
        size_t total;
        std::vector<std::string> first_names;
    };
    const std::vector<Case> cases = {
        {{.text = "", .limit = 4}, 30, {"Pad 0", "Lead 1", "Lead 2", "Pad 3"}},
        {{.text = "", .favourites_first = true, .limit = 3}, 30, {"Pad 27", "Pad 0", "Lead 1"}},
        {{.text = "p", .limit = 2}, 10, {"Pad 0", "Pad 3"}},
        {{.text = "pad", .favourites_first = true, .limit = 2}, 10, {"Pad 27", "Pad 0"}},
        {{.text = "pad", .limit = 200}, 10, {"Pad 0", "Pad 3", "Pad 6", "Pad 9", "Pad 12", "Pad 15", "Pad 18", "Pad 21", "Pad 24", "Pad 27"}},
        {{.text = "2", .limit = 3}, 12, {"Lead 2", "Pad 12", "Lead 20"}},
        {{.text = "", .favourites_first = true, .limit = 1}, 30, {"Pad 27"}},
        {{.text = "nowhere", .limit = 3}, 0, {}},
    };
    for (const auto& c : cases) {
        const auto page = store.page(c.query);
        ASSERT_TRUE(page) << page.error();
        EXPECT_EQ(page->total, c.total) << "\"" << c.query.text << "\"";
        std::vector<std::string> first;
        for (const auto& sound : page->sounds) first.push_back(sound.names.front());
        EXPECT_EQ(first, c.first_names) << "\"" << c.query.text << "\"";
    }
    // A category narrows the count too (each test sound has a category of its own).
    const int64_t category = store.search({.text = "lead 4"})->front().category;
    for (const std::string text : {"", "lead", "4", "l"}) {
        const auto of_category = store.page({.text = text, .category = category, .limit = 5});
        ASSERT_TRUE(of_category);
        EXPECT_EQ(of_category->total, 1u) << text;
        EXPECT_EQ(names_of(of_category->sounds), (std::vector<std::vector<std::string>>{{"Lead 4"}})) << text;
    }
    EXPECT_EQ(store.page({.text = "pad", .category = category})->total, 0u);
}

std::vector<std::string> first_names(const std::vector<collection::Sound>& sounds) {
    std::vector<std::string> names;
    for (const auto& sound : sounds) names.push_back(sound.names.front());
    return names;
}

// Every order either way, over the whole list, a search, a category and with favourites first.
TEST_F(CollectionTest, TheListIsSortedByEachColumn) {
    using collection::Order;
    Collection store = open();
    add_two_files(store);
    // Categories of their own, so that the category order is not the order of the names.
    // Sub categories whose order is not the order of the names either.
    using fixtures::with_category, fixtures::with_sub_category;
    auto categorised = batch({{"C000", with_sub_category(with_category(sound_data(6, "Cat Nine"), 9), 0)},
                              {"C001", with_sub_category(with_category(sound_data(7, "Cat One"), 1), 2)},
                              {"C002", with_sub_category(with_category(sound_data(8, "Another One"), 1), 5)}});
    ASSERT_TRUE(store.add(file("/music/z.syx"), categorised.programs()));
    const int64_t only_here = store.search({.text = "only here"})->front().id;
    ASSERT_TRUE(store.set_favourite(only_here, true));

    struct Case {
        Query query;
        std::vector<std::string> expected;
        size_t total;
    };
    const Case cases[] = {
        {{.text = "e", .in_files = false, .order = Order::Name},
         {"Another One", "Bass One", "Bright Keys", "Cat Nine", "Cat One", "Elsewhere", "Only Here"}, 7},
        {{.text = "e", .in_files = false, .order = Order::Name, .descending = true},
         {"Only Here", "Elsewhere", "Cat One", "Cat Nine", "Bright Keys", "Bass One", "Another One"}, 7},
        {{.text = "e", .in_files = false, .favourites_first = true, .limit = 3, .order = Order::Name},
         {"Only Here", "Another One", "Bass One"}, 7},
        {{.category = 1, .order = Order::Name}, {"Another One", "Cat One"}, 2},
        {{.text = "cat", .order = Order::Category}, {"Cat One", "Cat Nine"}, 2},
        {{.text = "cat", .order = Order::Category, .descending = true}, {"Cat Nine", "Cat One"}, 2},
        {{.category = 1, .order = Order::Category, .descending = true}, {"Cat One", "Another One"}, 2},
        {{.category = 1, .sub_category = 5}, {"Another One"}, 1},
        {{.text = "one", .category = 1, .sub_category = 2}, {"Cat One"}, 1},
        {{.category = 9, .sub_category = 2}, {}, 0},
        {{.text = "cat", .sub_category = 5}, {"Cat Nine", "Cat One"}, 2},  // without a category: every one
        {{.category = 1, .order = Order::SubCategory}, {"Cat One", "Another One"}, 2},
        {{.category = 1, .order = Order::SubCategory, .descending = true}, {"Another One", "Cat One"}, 2},
        {{.text = "cat", .order = Order::SubCategory}, {"Cat One", "Cat Nine"}, 2},
        {{.order = Order::Seen},
         {"Only Here", "Warm Pad 2", "Bass One", "Bright Keys", "Elsewhere", "Cat Nine", "Cat One", "Another One"}, 8},
        {{.limit = 2, .order = Order::Seen, .descending = true}, {"Another One", "Cat One"}, 8},
        {{.order = Order::Places, .descending = true},
         {"Bright Keys", "Bass One", "Warm Pad 2", "Another One", "Cat One", "Cat Nine", "Elsewhere", "Only Here"}, 8},
        {{.limit = 3, .order = Order::Places}, {"Only Here", "Elsewhere", "Cat Nine"}, 8},
        {{.order = Order::Added, .descending = true},
         {"Another One", "Cat One", "Cat Nine", "Elsewhere", "Only Here", "Bright Keys", "Bass One", "Warm Pad 2"}, 8},
        {{.favourites_first = true, .limit = 2, .order = Order::Added, .descending = true},
         {"Only Here", "Another One"}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.query.text + "\", order " + std::to_string(static_cast<int>(c.query.order)) +
                     (c.query.descending ? " descending" : ""));
        const auto page = store.page(c.query);
        ASSERT_TRUE(page) << page.error();
        EXPECT_EQ(first_names(page->sounds), c.expected);
        EXPECT_EQ(page->total, c.total);
    }
    EXPECT_EQ(store.search({.order = Order::Seen})->front().seen, "factory.syx A003");
    EXPECT_EQ(store.search({.text = "another"})->front().sub_category, 5);
}

// A file of the version before sub categories were kept gets every sound's own, read from
// the data it keeps, and is filtered by them as a new file is.
TEST_F(CollectionTest, AFileOfThePreviousVersionGetsEverySoundsSubCategory) {
    using fixtures::with_category, fixtures::with_sub_category;
    {
        Collection store = open();
        auto kept = batch({{"A000", with_sub_category(with_category(sound_data(1, "Pad Zero"), 4), 0)},
                           {"A001", with_sub_category(with_category(sound_data(2, "Pad Three"), 4), 3)},
                           {"A002", with_sub_category(with_category(sound_data(3, "Pad Seven"), 4), 7)}});
        ASSERT_TRUE(store.add(file("/pads.syx"), kept.programs()));
    }
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(common::utf8_of(db).c_str(), &handle), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(handle,
                           "DROP INDEX sounds_by_kind_sub_category; ALTER TABLE sounds DROP COLUMN sub_category; "
                           "PRAGMA user_version = 6;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(handle);
    sqlite3_close(handle);

    Collection store = open();
    EXPECT_EQ(fixtures::query_text(db, "PRAGMA user_version"), std::to_string(collection::kSchemaVersion));
    EXPECT_EQ(fixtures::query_text(db, "SELECT group_concat(sub_category) FROM (SELECT sub_category FROM sounds ORDER BY id)"),
              "0,3,7");
    EXPECT_EQ(first_names(*store.search({.category = 4, .sub_category = 7})), (std::vector<std::string>{"Pad Seven"}));
    EXPECT_EQ(first_names(*store.search({.category = 4, .order = collection::Order::SubCategory, .descending = true})),
              (std::vector<std::string>{"Pad Seven", "Pad Three", "Pad Zero"}));
}

// A sorted list takes in the sounds added since, by this run or by another program.
TEST_F(CollectionTest, ASortedListShowsSoundsAddedSince) {
    Collection store = open();
    add_two_files(store);
    const Query by_name{.order = collection::Order::Name};
    EXPECT_EQ(store.search(by_name)->front().names.front(), "Bass One");
    auto mine = batch({{"A000", sound_data(20, "Accordion")}});
    ASSERT_TRUE(store.add(file("/mine.syx"), mine.programs()));
    EXPECT_EQ(store.search(by_name)->front().names.front(), "Accordion");
    {
        Collection other = open();
        auto theirs = batch({{"A000", sound_data(21, "Aaa Choir")}});
        ASSERT_TRUE(other.add(file("/theirs.syx"), theirs.programs()));
    }
    const auto page = store.page(by_name);
    EXPECT_EQ(first_names(page->sounds).front(), "Aaa Choir");
    EXPECT_EQ(page->total, 7u);
}

TEST_F(CollectionTest, TheCategoryIsTheProgramsOwnField) {
    Collection store = open();
    auto data = sound_data(9, "Choir");
    data[828] = 7;  // PROGRAM COMMON, Category
    auto one = batch({{"C005", data}});
    ASSERT_TRUE(store.add(file("/x.syx"), one.programs()));
    EXPECT_EQ(store.search({.text = "choir"})->front().category, 7);
    EXPECT_EQ(names_of(*store.search({.category = 7})), (std::vector<std::vector<std::string>>{{"Choir"}}));
}

TEST_F(CollectionTest, DuplicatesAreSoundsWithMoreThanOneNameOrFile) {
    Collection store = open();
    add_two_files(store);
    // Read from the M50 as well: the instrument is not a second file.
    auto from_m50 = batch({{"E000", sound_data(4, "Only Here")}});
    ASSERT_TRUE(store.add({collection::Source::Kind::M50, "M50", std::nullopt}, from_m50.programs()));
    const auto duplicates = store.duplicates();
    ASSERT_TRUE(duplicates) << duplicates.error();
    EXPECT_EQ(names_of(*duplicates), (std::vector<std::vector<std::string>>{
                                         {"Warm Pad 2", "Pad X"}, {"Bass One"}, {"Bright Keys", "Keys 2"}}));
    const auto only_here = store.search({.text = "only here"});
    const auto places = store.places(only_here->front().id);
    ASSERT_EQ(places->size(), 2u);
    const auto& m50 = places->at(0).path == "M50" ? places->at(0) : places->at(1);
    EXPECT_EQ(m50.kind, collection::Source::Kind::M50);
    EXPECT_EQ(m50.slot, "E000");
    EXPECT_FALSE(m50.modified);
}

TEST_F(CollectionTest, NamesTagsAndPathsThatAreSqlAreOnlyText) {
    const std::vector<std::string> names = {
        "'; DROP TABLE sounds;--", "\" OR 1=1 --", "x') OR ('1'='1", "%", "_", "a\"b\"\"c", "NEAR(a b)", "* OR names"};
    Collection store = open();
    fixtures::Batch all;
    for (size_t i = 0; i < names.size(); i++) {
        all.slots.push_back(sysex::slot_name(0, i));
        all.data.push_back(sound_data(static_cast<uint32_t>(100 + i), names[i]));
    }
    const auto added = store.add(file("/tmp/it's \"odd\"; DELETE FROM places.syx"), all.programs());
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(added->new_sounds, names.size());
    for (const auto& name : names) {
        const auto found = store.find(name);
        ASSERT_TRUE(found) << found.error();
        ASSERT_EQ(found->size(), 1u) << name;
        EXPECT_EQ(found->front().place.name, name);
        const auto tagged = store.add_tag(found->front().sound, name);
        ASSERT_TRUE(tagged) << tagged.error();
        const auto by_tag = store.search({.text = name, .in_names = false, .in_files = false});
        ASSERT_EQ(by_tag->size(), 1u) << name;
        EXPECT_EQ(by_tag->front().tags, std::vector<std::string>{name});
    }
    EXPECT_EQ(store.search({.text = "delete from", .in_names = false, .in_tags = false})->size(), names.size());
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM sounds"), std::to_string(names.size()));
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM places"), std::to_string(names.size()));
    EXPECT_EQ(fixtures::query_text(db, "PRAGMA integrity_check"), "ok");
}

TEST_F(CollectionTest, EveryTagInUseOnceInAlphabeticalOrder) {
    Collection store = open();
    add_two_files(store);
    const auto sounds = *store.search({});
    for (const auto& [sound, tag] : {std::pair{0, "warm"}, {1, "Bass"}, {2, "warm"}, {3, "airy"}})
        ASSERT_TRUE(store.add_tag(sounds[static_cast<size_t>(sound)].id, tag));
    EXPECT_EQ(*store.tags(), (std::vector<std::string>{"airy", "Bass", "warm"}));
}

TEST_F(CollectionTest, FavouritesAndTagsAreChangedAndTaken) {
    Collection store = open();
    add_two_files(store);
    const int64_t id = store.search({.text = "elsewhere"})->front().id;
    EXPECT_TRUE(*store.add_tag(id, "strings"));
    EXPECT_FALSE(*store.add_tag(id, "strings"));
    EXPECT_FALSE(store.add_tag(id, "   "));
    EXPECT_FALSE(store.add_tag(id, "two\nlines"));
    EXPECT_TRUE(*store.remove_tag(id, "strings"));
    EXPECT_TRUE(store.search({.text = "elsewhere"})->front().tags.empty());
    EXPECT_TRUE(*store.set_favourite(id, true));
    EXPECT_TRUE(store.search({.text = "elsewhere"})->front().favourite);
    EXPECT_FALSE(*store.set_favourite(999999, true));
    EXPECT_FALSE(store.program(999999));
}

TEST_F(CollectionTest, AProgramOfTheWrongSizeAddsNothing) {
    Collection store = open();
    auto mixed = batch({{"A000", sound_data(1, "Fine")}, {"A001", fixtures::Bytes(100, 0)}});
    EXPECT_FALSE(store.add(file("/x.syx"), mixed.programs()));
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM sounds"), "0");
}

// A file of the first version, with sounds in it, is brought up to date and searchable.
TEST_F(CollectionTest, AFileOfTheFirstVersionIsMigrated) {
    {
        Collection store = open();
        add_two_files(store);
    }
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(common::utf8_of(db).c_str(), &handle), SQLITE_OK);
    // Everything the later versions added, taken away again.
    ASSERT_EQ(sqlite3_exec(handle,
                           "DROP INDEX sounds_by_kind_sub_category; ALTER TABLE sounds DROP COLUMN sub_category; "
                           "DROP TRIGGER order_first_name; "
                           "DROP TRIGGER order_place_added; DROP INDEX sounds_by_name; DROP INDEX sounds_by_seen; "
                           "DROP INDEX sounds_by_place_count; DROP INDEX sounds_by_kind_category; "
                           "DROP INDEX sounds_by_added; ALTER TABLE sounds DROP COLUMN name; "
                           "ALTER TABLE sounds DROP COLUMN seen; ALTER TABLE sounds DROP COLUMN place_count; "
                           "DROP TRIGGER search_name_added; DROP TRIGGER search_name_removed; "
                           "DROP TRIGGER search_tag_added; DROP TRIGGER search_tag_removed; "
                           "DROP TRIGGER search_file_added; DROP VIEW search_sources; DROP TABLE search_text; "
                           "DROP TABLE search_pieces; DROP TABLE search_positions; DROP TABLE search_stale; "
                           "ALTER TABLE sources DROP COLUMN name; DROP INDEX sounds_by_kind; "
                           "ALTER TABLE sounds DROP COLUMN kind; DROP TABLE likeness; PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(handle);
    sqlite3_close(handle);
    Collection store = open();
    EXPECT_EQ(fixtures::query_text(db, "PRAGMA user_version"), std::to_string(collection::kSchemaVersion));
    // Names and file names already there are found by short and long texts alike.
    EXPECT_EQ(names_of(*store.search({.text = "bright"})), (std::vector<std::vector<std::string>>{{"Bright Keys", "Keys 2"}}));
    EXPECT_EQ(names_of(*store.search({.text = "X", .in_files = false})), (std::vector<std::vector<std::string>>{{"Warm Pad 2", "Pad X"}}));
    EXPECT_EQ(store.search({.text = "pads.m50", .in_names = false})->size(), 4u);
    EXPECT_EQ(store.search({.text = "ds", .in_names = false})->size(), 4u);
    auto more = batch({{"A000", sound_data(77, "Brightest")}});
    ASSERT_TRUE(store.add(file("/y.syx"), more.programs()));
    EXPECT_EQ(store.search({.text = "bright"})->size(), 2u);
    // The sounds kept before kinds were recorded are Programs.
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM sounds WHERE kind <> 0"), "0");
    EXPECT_EQ(std::to_string(store.page({})->total), fixtures::query_text(db, "SELECT count(*) FROM sounds"));
    // What the list is sorted by is filled in for the sounds kept before.
    const auto by_seen = store.search({.order = collection::Order::Seen});
    ASSERT_TRUE(by_seen) << by_seen.error();
    EXPECT_EQ(by_seen->front().names.front(), "Only Here");
    EXPECT_EQ(by_seen->front().seen, "factory.syx A003");
    EXPECT_EQ(by_seen->back().seen, "y.syx A000");
    EXPECT_EQ(store.search({.order = collection::Order::Name})->front().names.front(), "Bass One");
}

// A Combination whose data was a Program's name for name and byte for byte after it.
fixtures::Bytes combination(uint32_t sound, const std::string& name) {
    fixtures::Bytes data = sound_data(sound, name);
    data.resize(sysex::kCombinationObject.size, 0x11);
    return data;
}

// Combinations are kept beside Programs, each kind found by its own lists and never
// taken for the other, and found by name with every place.
TEST_F(CollectionTest, CombinationsAreKeptAndFoundBesideProgramsAsSoundsOfTheirOwn) {
    Collection store = open();
    std::vector<fixtures::Bytes> data{sound_data(5, "Piano"), combination(5, "Piano Split"),
                                      combination(5, "Piano Layer")};
    data[1][701] = data[2][701] = 3;  // the Combination's own Category field
    const std::vector<collection::Seen> seen{{"A000", data[0]},
                                             {"CA000", data[1], sysex::kCombinationObject.kind},
                                             {"CB001", data[2], sysex::kCombinationObject.kind}};
    const auto added = store.add(file("/set.syx"), seen);
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(added->programs, 1u);
    EXPECT_EQ(added->combinations, 2u);
    EXPECT_EQ(added->new_sounds, 2u);  // the two Combinations differ by name only

    EXPECT_EQ(names_of(*store.search({.text = "piano"})), (std::vector<std::vector<std::string>>{{"Piano"}}));
    EXPECT_EQ(store.page({})->total, 1u);
    const auto combinations = store.page({.kind = sysex::kCombinationObject.kind});
    ASSERT_EQ(combinations->total, 1u);
    const collection::Sound& sound = combinations->sounds.front();
    EXPECT_EQ(sound.names, (std::vector<std::string>{"Piano Split", "Piano Layer"}));
    EXPECT_EQ(sound.kind, sysex::kCombinationObject.kind);
    EXPECT_EQ(sound.category, 3);
    EXPECT_EQ(store.search({.text = "lay", .kind = sysex::kCombinationObject.kind})->size(), 1u);
    EXPECT_EQ(store.search({.category = 3, .kind = sysex::kCombinationObject.kind})->size(), 1u);
    EXPECT_EQ(store.program(sound.id)->size(), sysex::kCombinationObject.size);

    const auto found = store.find("piano");
    ASSERT_TRUE(found);
    std::vector<std::string> slots;
    for (const auto& f : *found) slots.push_back(f.place.slot);
    EXPECT_EQ(slots, (std::vector<std::string>{"A000", "CA000", "CB001"}));
}

TEST_F(CollectionTest, OnlyWholeProgramsAndCombinationsAreAdded) {
    Collection store = open();
    const fixtures::Bytes short_combination(sysex::kProgramSize, 0), global(8720, 0);
    const struct {
        collection::Seen seen;
        std::string error;
    } cases[] = {
        {{"CA000", short_combination, sysex::kCombinationObject.kind},
         "A Combination of 1788 bytes cannot be added (2628 expected)."},
        {{"Global", global, sysex::kGlobalObject.kind}, "Objects of kind 2 are not kept as sounds."},
    };
    for (const auto& c : cases) {
        const auto added = store.add(file("/x.syx"), std::span(&c.seen, 1));
        ASSERT_FALSE(added);
        EXPECT_EQ(added.error(), c.error);
    }
    EXPECT_EQ(fixtures::query_text(db, "SELECT count(*) FROM sounds"), "0");
}

#if !defined(_WIN32)  // Windows keeps it under %LOCALAPPDATA%, which the commands' comparison under Wine uses
TEST(CollectionLocation, DataHomeOrHome) {
    const std::string saved_data = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    const std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(collection::default_file(), std::filesystem::path("/data/Patchwell/collection.db"));
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(collection::default_file(), std::filesystem::path("/home/someone/.local/share/Patchwell/collection.db"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(collection::default_file(), std::filesystem::path("/home/someone/.local/share/Patchwell/collection.db"));
    unsetenv("HOME");
    EXPECT_EQ(collection::default_file(), std::nullopt);
    if (!saved_data.empty()) setenv("XDG_DATA_HOME", saved_data.c_str(), 1);
    if (!saved_home.empty()) setenv("HOME", saved_home.c_str(), 1);
}
#endif

}  // namespace
