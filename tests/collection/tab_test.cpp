// The Collection tab in the headless window: files opened are collected off the frame,
// searched as typed, and a chosen sound is shown read-only.
#include <gtest/gtest.h>

#include <chrono>

#include "app/collection_view.hpp"
#include "harness.hpp"
#include "library/run.hpp"
#include "sounds.hpp"

namespace {

using namespace std::chrono_literals;

struct CollectionTab : ::testing::Test {
    fixtures::Folder folder;

    std::filesystem::path bank(const std::string& name, std::vector<std::pair<uint32_t, std::string>> sounds) {
        fixtures::Bytes bytes;
        for (size_t i = 0; i < sounds.size(); i++) {
            const auto dump = fixtures::stored_dump(0, static_cast<unsigned>(i),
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
    EXPECT_EQ(ui.find("sound:Warm Pad 2")->text, "Warm Pad 2 / Pad X  (2)");

    ui.type("##collection_search", "pad x");
    ASSERT_TRUE(ui.frames_until([&] { return !ui.item_exists("sound:Keys"); }, 5s));
    EXPECT_TRUE(ui.item_exists("sound:Warm Pad 2"));

    ui.click("sound:Warm Pad 2");
    ASSERT_TRUE(ui.frames_until([&] { return ui.app().collection_program() != nullptr; }, 5s));
    EXPECT_EQ(ui.app().selected_program()->name(), "Warm Pad 2");
    ui.app().rename("Changed");  // nothing edits it
    ui.app().end_step();
    EXPECT_EQ(ui.app().selected_program()->name(), "Warm Pad 2");
    EXPECT_EQ(ui.app().undo_text().find("Changed"), std::string::npos);
    ui.frame();
    EXPECT_TRUE(ui.item_exists("From the collection, read-only"));
    EXPECT_TRUE(ui.item_exists("B000  Pad X  two.syx") || ui.item_exists("A000  Pad X  two.syx"));

    // Back on the banks, the editor shows the bank's Program again.
    ui.click("Banks");
    ui.frame();
    EXPECT_EQ(ui.app().collection_program(), nullptr);
    EXPECT_EQ(ui.app().selected_program(), ui.app().library.at(ui.app().selection.bank, ui.app().selection.number));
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

TEST_F(CollectionTab, ADamagedCollectionIsSwitchedOffAndLeftAlone) {
    const std::string junk(4096, 'x');
    const auto db = folder.write("collection.db", fixtures::Bytes(junk.begin(), junk.end()));
    harness::Ui ui(options(db));
    const std::string expected = "The collection is switched off: " + db.string() +
                                 " is damaged (file is not a database); it is left as it is.";
    ASSERT_TRUE(ui.frames_until([&] { return ui.app().status == expected; }, 5s));
    ui.app().open_file(bank("one.syx", {{1, "Kept Out"}}));
    ui.frame();
    ui.click("Collection");
    EXPECT_TRUE(ui.item_exists(expected));
    EXPECT_EQ(fixtures::slurp(db), junk);
}

}  // namespace
