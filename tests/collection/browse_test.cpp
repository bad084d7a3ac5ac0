// The Collection tab as a sound browser in the headless window: sorted by a heading, stepped
// through with Up and Down into a read-only editor, starred with a key, tagged with Enter.
#include <gtest/gtest.h>

#include <chrono>

#include "app/collection_view.hpp"
#include "harness.hpp"
#include "sounds.hpp"
#include "sysex/kinds.hpp"
#include "sysex/sysex.hpp"

namespace {

using namespace std::chrono_literals;

struct Browse : ::testing::Test {
    fixtures::Folder folder;
    std::filesystem::path db = folder.path / "collection.db";

    // A file of stored Programs in A000, A001 …, each told apart by its number.
    std::filesystem::path bank(const std::string& name, const std::vector<std::string>& names) {
        fixtures::Bytes bytes;
        for (size_t i = 0; i < names.size(); i++) {
            const sysex::Slot slot = sysex::Slot::at(i);
            const auto dump = fixtures::stored_dump(slot.bank, slot.number,
                                                    fixtures::sound_data(static_cast<uint32_t>(100 + i), names[i]));
            bytes.insert(bytes.end(), dump.begin(), dump.end());
        }
        return folder.write(name, bytes);
    }

    harness::Options options(std::optional<app::Settings> settings = std::nullopt) {
        harness::Options options;
        options.env.collection = db;
        options.settings = std::move(settings);
        return options;
    }

    // Opens the file and the tab, and waits for the sound to be listed.
    static void open_tab(harness::Ui& ui, const std::filesystem::path& file, const std::string& listed) {
        ui.app().open_file(file);
        ui.frame();
        ui.click("Collection");
        ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("sound:" + listed); }, 5s));
    }

    static std::vector<std::string> rows(const harness::Ui& ui) {
        std::vector<std::string> labels;
        // The collection's rows only: the program list may be in sight beside them.
        for (const ui::Item* row : ui.items(ui::Kind::Row))
            if (row->label.starts_with("sound:")) labels.push_back(row->label.substr(6));
        return labels;
    }

    static bool shows(harness::Ui& ui, const std::string& name) {
        const library::Program* shown = ui.app().collection_program();
        return shown && shown->name() == name;
    }

    // Clicks the sound's row and waits for the editor to show it.
    static void choose(harness::Ui& ui, const std::string& name) {
        ui.click("sound:" + name);
        ASSERT_TRUE(ui.frames_until([&] { return shows(ui, name); }, 5s)) << name;
    }
};

using Names = std::vector<std::string>;

TEST_F(Browse, AHeadingSortsTheListAndTheOrderIsKeptForTheNextWindow) {
    const auto file = bank("three.syx", {"Cello", "Accordion", "Bass"});
    app::Settings saved;
    {
        harness::Ui ui(options());
        open_tab(ui, file, "Bass");
        EXPECT_EQ(rows(ui), (Names{"Cello", "Accordion", "Bass"}));  // as first added
        ui.click("sort:Name");
        ASSERT_TRUE(ui.frames_until([&] { return rows(ui) == Names{"Accordion", "Bass", "Cello"}; }, 5s));
        EXPECT_EQ(ui.find("sort:Name")->text, "Name \xE2\x86\x91");
        ui.click("sort:Name");  // a second click turns the order round
        ASSERT_TRUE(ui.frames_until([&] { return rows(ui) == Names{"Cello", "Bass", "Accordion"}; }, 5s));
        EXPECT_EQ(ui.find("sort:Name")->text, "Name \xE2\x86\x93");
        ui.app().save(saved);
    }
    harness::Ui again(options(saved));
    open_tab(again, file, "Bass");
    ASSERT_TRUE(again.frames_until([&] { return rows(again) == Names{"Cello", "Bass", "Accordion"}; }, 5s));
    EXPECT_EQ(again.find("sort:Name")->text, "Name \xE2\x86\x93");
    // Each row shows where its sound was last seen.
    EXPECT_EQ(again.find("seen:Accordion")->text, "three.syx A001");
}

TEST_F(Browse, UpAndDownStepThroughTheResultsShownReadOnly) {
    const auto file = bank("Pads.syx", {"Warm Pad", "Glass Pad", "Dark Pad"});
    harness::Ui ui(options());
    open_tab(ui, file, "Dark Pad");
    choose(ui, "Warm Pad");

    const int down = ImGuiKey_DownArrow, up = ImGuiKey_UpArrow;
    // Down and Up in turn, past the list's end at both sides.
    const std::pair<int, const char*> steps[] = {
        {down, "Glass Pad"}, {down, "Dark Pad"}, {down, "Dark Pad"}, {up, "Glass Pad"}, {up, "Warm Pad"}, {up, "Warm Pad"},
    };
    for (const auto& [key, expected] : steps) {
        ui.key(key);
        ASSERT_TRUE(ui.frames_until([&] { return shows(ui, expected); }, 5s)) << expected;
    }
    // The header names the sound and where it was seen, not a slot of the banks.
    EXPECT_TRUE(ui.item_exists("Warm Pad \xE2\x80\x94 seen in Pads.syx A000"));
    EXPECT_FALSE(ui.item_exists("##name"));

    // Every field is drawn disabled, and a drag changes nothing and records no step.
    ui.app().model.handle(model::request::ShowPage{4});  // ARPEGGIATOR
    ui.frame(2);
    const ui::Item* velocity = ui.find("Velocity");
    ASSERT_NE(velocity, nullptr);
    EXPECT_FALSE(velocity->enabled);
    const std::vector<uint8_t> before = ui.app().collection_program()->data;
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 start((velocity->min.x + velocity->max.x) / 2, (velocity->min.y + velocity->max.y) / 2);
    io.MousePos = start;
    io.MouseDown[0] = true;
    ui.frame();
    for (int i = 1; i <= 6; i++) {
        io.MousePos = ImVec2(start.x + 10.0f * i, start.y);
        ui.frame();
    }
    io.MouseDown[0] = false;
    ui.frame(2);
    EXPECT_EQ(ui.app().collection_program()->data, before);
    EXPECT_FALSE(ui.app().model.history().can_undo());
    EXPECT_EQ(ui.find("Velocity")->text, velocity->text);
}

// A step to a row out of sight scrolls the list just far enough to show it.
TEST_F(Browse, TheListScrollsToKeepTheRowSteppedToInSight) {
    std::vector<std::string> names;
    for (int i = 0; i < 60; i++) names.push_back("Sound " + std::to_string(i));
    harness::Ui ui(options());
    open_tab(ui, bank("many.syx", names), "Sound 59");
    // The list is asked for again once the file is added: its count shows when that answers.
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("60 sounds"); }, 5s));
    const auto in_sight = [&](const std::string& name) {
        const ui::Item* star = ui.find("star:" + name);
        const ui::Item* heading = ui.find("sort:Name");
        const ui::Item* count = ui.find("60 sounds");
        return star && heading && count && star->min.y >= heading->max.y && star->max.y <= count->min.y;
    };
    ASSERT_FALSE(in_sight("Sound 59"));
    choose(ui, "Sound 0");
    ui.key(ImGuiKey_End);
    ASSERT_TRUE(ui.frames_until([&] { return shows(ui, "Sound 59"); }, 5s));
    ui.frame(2);
    EXPECT_TRUE(in_sight("Sound 59"));
    EXPECT_FALSE(in_sight("Sound 0"));
    ui.key(ImGuiKey_Home);
    ASSERT_TRUE(ui.frames_until([&] { return shows(ui, "Sound 0"); }, 5s));
    ui.frame(2);
    EXPECT_TRUE(in_sight("Sound 0"));
}

TEST_F(Browse, TheKeyStarsTheSoundChosen) {
    const auto file = bank("one.syx", {"Organ", "Piano"});
    harness::Ui ui(options());
    open_tab(ui, file, "Piano");
    EXPECT_EQ(ui.find("star:Piano")->text, "\xE2\x98\x86");
    EXPECT_EQ(ui.hover("star:Piano"), "Mark as favourite\nF");
    choose(ui, "Piano");
    for (const char* star : {"\xE2\x98\x85", "\xE2\x98\x86"}) {
        ui.key('F');
        ASSERT_TRUE(ui.frames_until([&] { return ui.find("star:Piano")->text == star; }, 5s));
        // Kept in the collection, not only drawn: the list asked again agrees.
        ui.app().collection_view->stale = true;
        ui.frames_until([&] { return false; }, 200ms);
        EXPECT_EQ(ui.find("star:Piano")->text, star);
    }
    EXPECT_EQ(ui.find("star:Organ")->text, "\xE2\x98\x86");
}

TEST_F(Browse, EnterAddsTheTagTypedAndTagsInUseAreSuggested) {
    const auto file = bank("one.syx", {"Organ", "Piano", "Strings"});
    harness::Ui ui(options());
    open_tab(ui, file, "Strings");
    choose(ui, "Organ");
    // The field and its button stay inside the panel.
    EXPECT_LE(ui.find("Add tag")->max.x, ui.find("##collection_search")->max.x + 0.5f);
    EXPECT_LT(ui.find("##collection_tag")->max.x, ui.find("Add tag")->min.x);

    ui.type("##collection_tag", "Warm");
    ui.key(ImGuiKey_Enter);
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("Warm  \xC3\x97##tag"); }, 5s));
    EXPECT_EQ(ui.find("##collection_tag")->text, "");

    // Chosen with Down and Enter.
    choose(ui, "Piano");
    ui.type("##collection_tag", "ar");
    EXPECT_TRUE(ui.item_exists("suggest:Warm"));
    ui.key(ImGuiKey_DownArrow);
    ui.key(ImGuiKey_Enter);
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("Warm  \xC3\x97##tag"); }, 5s));
    EXPECT_FALSE(ui.item_exists("ar  \xC3\x97##tag"));

    // Chosen with the pointer; a tag the sound has is not offered again.
    choose(ui, "Strings");
    ui.type("##collection_tag", "w");
    ui.click("suggest:Warm");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("Warm  \xC3\x97##tag"); }, 5s));
    ui.type("##collection_tag", "w");
    EXPECT_FALSE(ui.item_exists("suggest:Warm"));
}

// Categories are named by the factory names until the M50's Global is read, then by its own.
TEST_F(Browse, CategoriesAreNamedAsTheM50NamesThem) {
    auto data = fixtures::with_category(fixtures::sound_data(1, "Violins"), 3);
    const auto programs = folder.write("strings.syx", fixtures::stored_dump(0, 0, data));
    harness::Ui ui(options());
    open_tab(ui, programs, "Violins");
    EXPECT_EQ(ui.find("category:Violins")->text, "Strings");

    sysex::Dump global;
    global.kind = sysex::kGlobalObject.kind;
    global.data.assign(8720, 0);  // through the last category name
    const std::string name = "My Strings";
    std::copy(name.begin(), name.end(), global.data.begin() + 944 + 3 * 24);  // Program category 3
    std::fill(global.data.begin() + 944 + 3 * 24 + name.size(), global.data.begin() + 944 + 4 * 24, ' ');
    ui.app().open_file(folder.write("global.syx", global.to_message(0)));
    ui.frame(2);
    EXPECT_EQ(ui.find("category:Violins")->text, "My Strings");
    ui.choose("##collection_category", "My Strings");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("1 sound"); }, 5s));
}

// Sub categories show by name in their column and filter the list from a second drop-down,
// under the category, that lists the sub categories of the category chosen: neutral names
// until the M50's Global is read, then its own.
TEST_F(Browse, SubCategoriesAreNamedInTheColumnAndTheFilter) {
    using fixtures::with_category, fixtures::with_sub_category;
    fixtures::Bytes bytes = fixtures::stored_dump(0, 0, with_sub_category(with_category(fixtures::sound_data(1, "Violins"), 3), 1));
    const auto cellos = fixtures::stored_dump(0, 1, with_sub_category(with_category(fixtures::sound_data(2, "Cellos"), 3), 4));
    bytes.insert(bytes.end(), cellos.begin(), cellos.end());
    harness::Ui ui(options());
    open_tab(ui, folder.write("strings.syx", bytes), "Violins");
    EXPECT_EQ(ui.find("sub category:Violins")->text, "Sub 2");
    EXPECT_EQ(ui.find("sub category:Cellos")->text, "Sub 5");
    EXPECT_FALSE(ui.item_exists("##collection_sub_category"));  // no category chosen yet

    ui.choose("##collection_category", "Strings");
    ui.choose("##collection_sub_category", "Sub 5");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("1 sound"); }, 5s));
    EXPECT_EQ(rows(ui), (Names{"Cellos"}));

    sysex::Dump global;
    global.kind = sysex::kGlobalObject.kind;
    global.data.assign(8720, 0);  // through the last category name
    const std::string name = "Warm Strings";
    const auto at = global.data.begin() + 1376 + (3 * 8 + 1) * 24;  // Program category 3, sub category 1
    std::copy(name.begin(), name.end(), at);
    std::fill(at + static_cast<std::ptrdiff_t>(name.size()), at + 24, ' ');
    ui.app().open_file(folder.write("global.syx", global.to_message(0)));
    ui.frame(2);
    ui.choose("##collection_sub_category", "Warm Strings");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("sound:Violins") && !ui.item_exists("sound:Cellos"); }, 5s));
    EXPECT_EQ(ui.find("sub category:Violins")->text, "Warm Strings");
    // A sub category the Global leaves blank keeps its neutral name.
    ui.choose("##collection_sub_category", "Sub 5");
    ASSERT_TRUE(ui.frames_until([&] { return ui.item_exists("sound:Cellos"); }, 5s));
    EXPECT_EQ(ui.find("sub category:Cellos")->text, "Sub 5");
}

}  // namespace
