// The Collection tab in the headless window: files opened are collected off the frame,
// searched as typed, and a chosen sound is shown read-only.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/collection_view.hpp"
#include "harness.hpp"
#include "lock_holder.hpp"
#include "sounds.hpp"
#include "support/run_patchwell.hpp"

namespace {

using namespace std::chrono_literals;

// The Collection tab's rows, without the program list's drawn beside it in a wide window.
size_t sound_rows(const harness::Ui& ui) {
    size_t count = 0;
    for (const ui::Item* item : ui.items(ui::Kind::Row)) count += item->label.starts_with("sound:");
    return count;
}

struct CollectionTab : ::testing::Test {
    fixtures::Folder folder;

    std::filesystem::path bank(const std::string& name, std::vector<std::pair<uint32_t, std::string>> sounds) {
        fixtures::Bytes bytes;
        for (size_t i = 0; i < sounds.size(); i++) {
            const sysex::Slot slot = sysex::Slot::at(i);
            const auto dump = fixtures::stored_dump(slot.bank, slot.number,
                                                    fixtures::sound_data(sounds[i].first, sounds[i].second));
            bytes.insert(bytes.end(), dump.begin(), dump.end());
        }
        return folder.write(name, bytes);
    }

    harness::Options options(const std::filesystem::path& db) {
        harness::Options options;
        options.env.collection = db;
        return options;
    }
};

TEST_F(CollectionTab, OpenedFilesAreFoundAsTypedAndShownReadOnly) {
    const auto one = bank("one.syx", {{1, "Warm Pad 2"}, {2, "Bass One"}});
    const auto two = bank("two.syx", {{1, "Pad X"}, {3, "Keys"}});
    harness::Ui ui(options(folder.path / "collection.db"));
    ui.app().open_file(one);
    ui.app().open_file(two);
    ui.frame();  // the first frame lays the panels out before anything can be clicked
    ui.click("Collection");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("sound:Keys"); }, 5s));
    EXPECT_EQ(ui.find("sound:Warm Pad 2")->text, "Warm Pad 2 / Pad X");
    EXPECT_EQ(ui.find("places:Warm Pad 2")->text, "2");

    ui.type("##collection_search", "pad x");
    ASSERT_TRUE(ui.frames_until([&] { return !ui.item_exists("sound:Keys"); }, 5s));
    EXPECT_TRUE(ui.item_exists("sound:Warm Pad 2"));

    ui.click("sound:Warm Pad 2");
    ASSERT_TRUE(ui.frames_until([&] { return ui.app().collection_program() != nullptr; }, 5s));
    EXPECT_EQ(ui.app().model.selected_program()->name(), "Warm Pad 2");
    ui.app().model.rename("Changed");  // nothing edits it
    ui.app().model.end_step();
    EXPECT_EQ(ui.app().model.selected_program()->name(), "Warm Pad 2");
    EXPECT_EQ(ui.app().model.undo_text().find("Changed"), std::string::npos);
    ui.frame();
    EXPECT_TRUE(ui.item_exists("From the collection, read-only"));
    // The Program's own Category field, by number past the categories named.
    const auto data = fixtures::sound_data(1, "Warm Pad 2");
    EXPECT_TRUE(ui.item_exists("Category " + std::to_string(data[828])));
    EXPECT_TRUE(ui.item_exists("B000  Pad X  two.syx") || ui.item_exists("A000  Pad X  two.syx"));

    // Back on the banks, the editor shows the bank's Program again.
    ui.click("Banks");
    ui.frame();
    EXPECT_EQ(ui.app().collection_program(), nullptr);
    EXPECT_EQ(ui.app().model.selected_program(), ui.app().model.library().at(ui.app().model.selection().bank, ui.app().model.selection().number));
}

TEST_F(CollectionTab, StarsTagsAndDuplicates) {
    const auto one = bank("one.syx", {{1, "Warm Pad 2"}, {2, "Bass One"}});
    const auto two = bank("two.syx", {{1, "Pad X"}});
    harness::Ui ui(options(folder.path / "collection.db"));
    ui.app().open_file(one);
    ui.app().open_file(two);
    ui.frame();
    ui.click("Collection");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("sound:Bass One"); }, 5s));

    ui.click("Duplicates");
    ASSERT_TRUE(ui.frames_until([&] { return !ui.item_exists("sound:Bass One"); }, 5s));
    EXPECT_TRUE(ui.item_exists("sound:Warm Pad 2"));
    ui.click("Duplicates");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("sound:Bass One"); }, 5s));

    ui.click("sound:Bass One");
    ASSERT_TRUE(ui.frames_until([&] { return ui.app().collection_program() != nullptr; }, 5s));
    ui.type("##collection_tag", "deep");
    ui.click("Add tag");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("deep  \xC3\x97##tag"); }, 5s));

    ui.type("##collection_search", "deep");
    ASSERT_TRUE(ui.frames_until([&] { return !ui.item_exists("sound:Warm Pad 2"); }, 5s));
    EXPECT_TRUE(ui.item_exists("sound:Bass One"));

    ui.type("##collection_search", "");
    ui.click("Favourites first");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("sound:Warm Pad 2"); }, 5s));
    const auto rows = ui.items(ui::Kind::Row);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()->label, "sound:Warm Pad 2");
}

// While an import waits for another program, the tab never shows a count it does not have:
// it says it is searching until the search, which goes before the waiting file, answers
// with what the collection holds now.
TEST_F(CollectionTab, NoCountIsShownBeforeTheSearchAnswers) {
    const auto db = folder.path / "collection.db";
    fixtures::fill(db, 1);
    harness::Ui ui(options(db));
    ASSERT_TRUE(ui.frames_until([&] { return ui.app().collection_view->ready; }, 5s));
    fixtures::LockHolder holder(db, 60s);
    ASSERT_TRUE(holder.locked());
    ui.app().open_file(bank("one.syx", {{2, "Waiting"}}));
    ui.frame();
    ui.click("Collection");
    ASSERT_TRUE(ui.frames_until([&] {
        EXPECT_FALSE(ui.item_exists("0 sounds"));
        return ui.item_exists("1 sound");
    }, 5s));
    holder.release();
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("2 sounds"); }, 10s));
}

// The window sleeps until something happens: an answer of the collection wakes it, and the
// one frame drawn then shows it.
TEST_F(CollectionTab, AnAnswerWakesTheWindow) {
    const auto db = folder.path / "collection.db";
    fixtures::fill(db, 3);
    auto with_wake = options(db);
    auto wakes = std::make_shared<std::atomic<int>>(0);
    with_wake.env.wake = [wakes] { ++*wakes; };
    harness::Ui ui(with_wake);
    // Waits without drawing a frame.
    const auto woken_after = [&](int count) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (*wakes <= count && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
        return *wakes > count;
    };
    ASSERT_TRUE(woken_after(0));  // opened
    ui.frame();
    const int before = *wakes;
    ui.click("Collection");
    ui.frame();
    ASSERT_TRUE(woken_after(before));
    ui.frame();
    EXPECT_TRUE(ui.item_exists("3 sounds"));
}

// A collection that could not be opened is tried again when the tab is shown again after a
// pause: mended meanwhile, it opens and lists its sounds.
TEST_F(CollectionTab, ACollectionThatCouldNotBeOpenedIsTriedAgain) {
    const auto db = folder.write("collection.db", fixtures::Bytes(4096, 'x'));
    harness::Ui ui(options(db));
    ui.frame();
    ui.click("Collection");
    ASSERT_TRUE(ui.frames_until([&] { return !ui.app().collection_view->off.empty(); }, 5s));
    std::filesystem::remove(db);
    fixtures::fill(db, 2);
    std::this_thread::sleep_for(collection::ImporterHooks{}.retry_after);
    ui.click("Banks");
    ui.frame();
    ui.click("Collection");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("2 sounds"); }, 5s));
    EXPECT_TRUE(ui.app().collection_view->off.empty());
}

// A long list shows its first 200 sounds and how many there are; "Show more" adds the next ones.
TEST_F(CollectionTab, ALongListIsShownAPageAtATime) {
    std::vector<std::pair<uint32_t, std::string>> sounds;
    for (uint32_t i = 0; i < 450; i++) sounds.emplace_back(i, "Sound " + std::to_string(i));
    harness::Ui ui(options(folder.path / "collection.db"));
    ui.app().open_file(bank("many.syx", sounds));
    ui.frame();
    ui.click("Collection");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("200 of 450 sounds"); }, 10s));
    EXPECT_EQ(sound_rows(ui), 200u);
    EXPECT_FALSE(ui.item_exists("sound:Sound 200"));

    ui.click("Show more");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("400 of 450 sounds"); }, 10s));
    EXPECT_TRUE(ui.find("sound:Sound 399") != nullptr);
    ui.click("Show more");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("450 sounds"); }, 10s));
    EXPECT_EQ(sound_rows(ui), 450u);
    EXPECT_FALSE(ui.item_exists("Show more"));

    // A new search starts from the first page again.
    ui.type("##collection_search", "sound 1");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("111 sounds"); }, 10s));  // 1, 10-19, 100-199
    ui.type("##collection_search", "");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("200 of 450 sounds"); }, 10s));
}

// The category is picked by its factory name while no Global of the M50 was read.
TEST_F(CollectionTab, ACategoryIsPickedByItsName) {
    fixtures::Bytes bytes;
    for (unsigned i = 0; i < 3; i++) {
        auto data = fixtures::sound_data(i, "Sound " + std::to_string(i));
        data[828] = static_cast<uint8_t>(3 + i);  // PROGRAM COMMON, Category
        const auto dump = fixtures::stored_dump(0, i, data);
        bytes.insert(bytes.end(), dump.begin(), dump.end());
    }
    const auto file = folder.write("categories.syx", bytes);
    harness::Ui ui(options(folder.path / "collection.db"));
    ui.app().open_file(file);
    ui.frame();
    ui.click("Collection");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("3 sounds"); }, 5s));
    EXPECT_EQ(ui.find("category:Sound 0")->text, "Strings");
    ui.choose("##collection_category", "Vocal/Airy");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("1 sound"); }, 5s));
    EXPECT_TRUE(ui.item_exists("sound:Sound 1"));
    ui.click("sound:Sound 1");
    ASSERT_TRUE(ui.frames_until([&] { return ui.app().collection_program() != nullptr; }, 5s));
    EXPECT_TRUE(ui.item_exists("Vocal/Airy"));
    ui.type("##collection_search", "sound");
    ui.frames_until([&] { return false; }, 300ms);
    EXPECT_TRUE(ui.item_exists("1 sound"));
}

// A backup kept before a write joins the collection like a file opened.
TEST_F(CollectionTab, ABackupKeptIsAdded) {
    const auto backup = bank("Backup A000-A001.syx", {{7, "Kept Before"}, {8, "Also Kept"}});
    harness::Ui ui(options(folder.path / "collection.db"));
    ui.frame();
    ui.post(midi::event::BackupKept{backup.string()});
    ui.frame();
    EXPECT_EQ(ui.app().model.status(), "Backup kept: " + backup.string());
    ui.click("Collection");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("sound:Also Kept"); }, 5s));
    ui.click("sound:Kept Before");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("A000  Kept Before  Backup A000-A001.syx"); }, 5s));
}

TEST_F(CollectionTab, ADamagedCollectionIsSwitchedOffAndLeftAlone) {
    const std::string junk(4096, 'x');
    const auto db = folder.write("collection.db", fixtures::Bytes(junk.begin(), junk.end()));
    harness::Ui ui(options(db));
    const std::string expected = "The collection is switched off: " + db.string() +
                                 " is damaged (file is not a database); it is left as it is.";
    ASSERT_TRUE(ui.frames_until([&] { return ui.app().model.status() == expected; }, 5s));
    ui.app().open_file(bank("one.syx", {{1, "Kept Out"}}));
    ui.frame();
    ui.click("Collection");
    EXPECT_TRUE(ui.item_exists(expected));
    EXPECT_EQ(fixtures::read_text(db), junk);
}

// "Similar sounds" lists the nearest sounds with their distance in words, those with the same
// multisamples first, and choosing one shows it as a row of the list does. Sounds 129 and
// 257 are sound 1 with one byte of its number changed; sound 2 differs almost everywhere.
TEST_F(CollectionTab, SimilarSoundsAreListedNearestFirstAndChosenLikeResults) {
    harness::Ui ui(options(folder.path / "collection.db"));
    ui.app().open_file(bank("one.syx", {{1, "Warm Pad"}, {2, "Bass"}}));
    ui.app().open_file(bank("two.syx", {{257, "Pad C"}, {129, "Pad B"}}));
    ui.frame();
    ui.click("Collection");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("sound:Pad B"); }, 5s));
    EXPECT_FALSE(ui.item_exists("Similar sounds"));  // nothing chosen yet

    ui.click("sound:Warm Pad");
    ASSERT_TRUE(ui.frames_until([&] { return ui.app().collection_program() != nullptr; }, 5s));
    ui.click("Similar sounds");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("similar:Bass"); }, 5s));
    EXPECT_TRUE(ui.item_exists("Similar to Warm Pad:"));
    std::vector<std::string> rows;
    for (const auto* item : ui.items(ui::Kind::Row))
        if (item->label.starts_with("similar:")) rows.push_back(item->text);
    EXPECT_EQ(rows, (std::vector<std::string>{"Pad B  \xE2\x80\x94  1 byte differs", "Pad C  \xE2\x80\x94  1 byte differs",
                                              "Bass  \xE2\x80\x94  1761 bytes differ"}));
    EXPECT_TRUE(ui.item_exists("Other oscillator mode or multisamples:"));

    ui.click("similar:Pad C");
    ASSERT_TRUE(ui.frames_until([&] { return ui.app().collection_program() != nullptr; }, 5s));
    EXPECT_EQ(ui.app().model.selected_program()->name(), "Pad C");
    // The list stays, for the next variant to be tried.
    EXPECT_TRUE(ui.item_exists("similar:Pad B"));
    ui.click("Hide##similar");
    ui.frame();
    EXPECT_FALSE(ui.item_exists("similar:Pad B"));
}

}  // namespace
