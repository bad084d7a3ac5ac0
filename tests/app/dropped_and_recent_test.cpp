// Files dropped on the window, and the list of recent files beside "Open…".
#include <gtest/gtest.h>

#include <filesystem>

#include "app/recent_files.hpp"
#include "app/theme.hpp"
#include "harness.hpp"
#include "support/dumps.hpp"
#include "support/programs.hpp"

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

// A folder of small .syx files, each holding one Program.
struct Files {
    fixtures::Folder folder;
    fs::path add(const std::string& name, uint8_t number = 0) const {
        return folder.write(name, programs::joined({programs::dump(name, true, 0, number)}));
    }
};

std::string name_at(const app::App& app, size_t number) {
    const library::Program* program = app.model.library().at(0, number);
    return program ? program->name() : "(empty)";
}

TEST(DroppedFiles, OpenInOrderAsFromTheOpenDialog) {
    Files files;
    harness::Ui ui;
    ui.app().dropped = {files.add("first.syx", 0), files.add("second.SYX", 0), files.add("third.M50all", 1)};
    ui.frame();
    EXPECT_EQ(name_at(ui.app(), 0), "second.SYX");  // the later file wins the slot they share
    EXPECT_EQ(name_at(ui.app(), 1), "third.M50all");
    EXPECT_EQ(ui.app().model.status(), "third.M50all: 1 Program");
    EXPECT_EQ(ui.app().recent, (Paths{files.folder.path / "third.M50all", files.folder.path / "second.SYX",
                                      files.folder.path / "first.syx"}));
    EXPECT_TRUE(ui.app().dropped.empty());
}

TEST(DroppedFiles, AnythingElseIsNamedInTheStatus) {
    struct Case {
        std::vector<std::string> names;
        std::string status;
    };
    const Case cases[] = {
        {{"notes.txt"}, "Not a .syx or .M50all file: notes.txt"},
        {{"notes.txt", "bank.syx", "picture.png"}, "Not .syx or .M50all files: notes.txt, picture.png"},
        {{"syx"}, "Not a .syx or .M50all file: syx"},
    };
    for (const Case& c : cases) {
        Files files;
        harness::Ui ui;
        for (const std::string& name : c.names) ui.app().dropped.push_back(files.add(name));
        ui.frame();
        EXPECT_EQ(ui.app().model.status(), c.status);
        EXPECT_EQ(ui.app().model.status_kind(), app::StatusKind::Error);
        // Only the M50 file among them opened.
        const bool has_bank = c.names.size() > 1;
        EXPECT_EQ(name_at(ui.app(), 0), has_bank ? "bank.syx" : "(empty)");
        EXPECT_EQ(ui.app().recent.size(), has_bank ? 1u : 0u);
    }
}

TEST(DroppedFiles, AFileThatDoesNotOpenIsNotRemembered) {
    Files files;
    harness::Ui ui;
    ui.app().dropped = {files.folder.write("empty.syx", {}), files.folder.path / "missing.syx"};
    ui.frame();
    EXPECT_EQ(ui.app().model.status_kind(), app::StatusKind::Error);
    EXPECT_TRUE(ui.app().recent.empty());
}

TEST(RecentFiles, ListKeepsTheLastTenOnceEach) {
    Paths list;
    for (int i = 0; i < 12; ++i) list = app::with_recent(std::move(list), "/music/" + std::to_string(i) + ".syx");
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), "/music/11.syx");
    EXPECT_EQ(list.back(), "/music/2.syx");

    list = app::with_recent(std::move(list), "/music/./5.syx");  // the same file, spelled otherwise
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), "/music/5.syx");
    EXPECT_EQ(std::count(list.begin(), list.end(), fs::path("/music/5.syx")), 1);

    // A relative name is kept as the file it named, whatever the folder later.
    EXPECT_EQ(app::with_recent({}, "bank.syx").front(), fs::current_path() / "bank.syx");
    // Paths the store cannot keep as they are leave the list unchanged.
    EXPECT_EQ(app::with_recent({"/a.syx"}, "/new\nline.syx"), Paths{"/a.syx"});
    EXPECT_EQ(app::with_recent({"/a.syx"}, "/bad\xff.syx"), Paths{"/a.syx"});
}

TEST(RecentFiles, StoredTextRoundTrips) {
    const Paths list{"/music/a bank.syx", "/music/Factory.M50all"};
    EXPECT_EQ(app::recent_text(list), "/music/a bank.syx\n/music/Factory.M50all\n");
    EXPECT_EQ(app::parse_recent(app::recent_text(list)), list);
    EXPECT_EQ(app::parse_recent("/a.syx\n\n/b.syx"), (Paths{"/a.syx", "/b.syx"}));
    std::string eleven;
    for (int i = 0; i < 11; ++i) eleven += "/" + std::to_string(i) + ".syx\n";
    EXPECT_EQ(app::parse_recent(eleven).size(), 10u);
}

TEST(RecentFiles, MissingFileIsGreyedAndRemovedWhenChosen) {
    Files files;
    const fs::path here = files.add("here.syx");
    const fs::path gone = files.folder.path / "gone.syx";
    harness::Ui ui(harness::Options::with_settings({{"recent", app::recent_text({gone, here})}}));
    ui.frame(2);
    ASSERT_TRUE(ui.is_enabled("Open recent"));

    ui.click("Open recent");
    ASSERT_TRUE(ui.item_exists("gone.syx") && ui.item_exists("here.syx"));
    EXPECT_EQ(ui.find("gone.syx")->colour, app::colour::text_faint);
    EXPECT_EQ(ui.find("here.syx")->colour, app::colour::text_bright);

    ui.click("here.syx");
    EXPECT_EQ(ui.app().model.status(), "here.syx: 1 Program");
    EXPECT_EQ(name_at(ui.app(), 0), "here.syx");
    EXPECT_EQ(ui.app().recent, (Paths{here, gone}));

    ui.click("Open recent");
    ui.click("gone.syx");
    EXPECT_EQ(ui.app().model.status(), gone.string() + " is no longer there; it is removed from the recent files.");
    EXPECT_EQ(ui.app().model.status_kind(), app::StatusKind::Error);
    EXPECT_EQ(ui.app().recent, Paths{here});

    app::Settings saved;
    ui.app().save(saved);
    EXPECT_EQ(saved["recent"], here.string() + "\n");
}

// The toolkit would show "A" of "A##…"; the entry is as wide as the whole text and opens its file.
TEST(RecentFiles, APathWithHashesShowsWhole) {
    Files files;
    const fs::path odd = files.add("A##second take of the stage bank.syx");
    harness::Ui ui(harness::Options::with_settings({{"recent", app::recent_text({odd})}}));
    ui.frame(2);
    ui.click("Open recent");
    ui.frame(2);  // the list takes the width of its entries
    const std::string name = odd.filename().string();
    const ui::Item* entry = ui.find(name);
    ASSERT_TRUE(entry);
    const std::string shown = name + "  \u2014  " + odd.parent_path().string();
    EXPECT_EQ(entry->text, shown);
    EXPECT_GE(entry->max.x - entry->min.x, ImGui::CalcTextSize(shown.c_str()).x);
    ui.click(name);
    EXPECT_EQ(ui.app().model.status(), name + ": 1 Program");
}

TEST(RecentFiles, OpenDialogAddsAndAnEmptyListIsDisabled) {
    Files files;
    const fs::path chosen = files.add("chosen.syx");
    harness::Ui ui;
    ui.frame();
    EXPECT_FALSE(ui.is_enabled("Open recent"));
    ui.app().dialogs.open = [&](const app::FileFilter&) {
        return common::Expected<std::optional<fs::path>>(std::optional(chosen));
    };
    ui.click("Open…");
    EXPECT_EQ(ui.app().recent, Paths{chosen});
    EXPECT_TRUE(ui.is_enabled("Open recent"));
}

}  // namespace
