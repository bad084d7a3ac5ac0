// Opening and saving files through the toolbar, with the dialogs replaced.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/settings_store.hpp"
#include "harness.hpp"
#include "support/dumps.hpp"
#include "support/in_child.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

namespace fs = std::filesystem;
using app::Selection;
using app::StatusKind;

// Reads the whole file in binary mode. A file that can't be opened gives an empty vector, so the
// size and content checks in the tests also fail when a save wrote nothing.
std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A window whose dialogs answer with prepared paths and remember what they were asked.
struct Window {
    harness::Ui ui;
    fixtures::Folder files;
    // Copied from `files`, so it must be declared after it: members are initialised in the order
    // they are declared.
    fs::path folder = files.path;
    // What the next dialog returns; nullopt stands for the user cancelling. It keeps its value
    // between clicks, so a test sets it again before a dialog that needs another path.
    std::optional<fs::path> answer;
    // Filled by the save dialog only, while `filters` grows with open dialogs too; an empty
    // `presets` therefore shows that no save dialog was opened.
    std::vector<std::string> presets;
    std::vector<app::FileFilter> filters;

    Window() {
        // Both dialogs capture `this` and read `answer` when they are called, not when they are
        // installed. That lets a test change the answer between clicks, and it means a Window must
        // stay where it was built.
        app().dialogs.open = [this](const app::FileFilter& filter) {
            filters.push_back(filter);
            return common::Expected<std::optional<fs::path>>(answer);
        };
        app().dialogs.save = [this](const app::FileFilter& filter, const std::string& preset) {
            filters.push_back(filter);
            presets.push_back(preset);
            return common::Expected<std::optional<fs::path>>(answer);
        };
        ui.frame(2);
    }
    app::App& app() { return ui.app(); }
    void open(const fs::path& path) {
        answer = path;
        ui.click("Open…");
    }
};

TEST(Files, OpenAskForM50DataAndReportsTheCountInItsNumber) {
    Window w;
    // A stored dump for bank 2, number 9: neither is 0, so the selection and the shown bank
    // checked below can only come from the file.
    w.files.write("one.syx", programs::joined({programs::dump("Only", true, 2, 9)}));
    w.open(w.folder / "one.syx");
    ASSERT_EQ(w.filters.size(), 1u);
    EXPECT_EQ(w.filters[0].name, "M50 data");
    EXPECT_EQ(w.filters[0].extensions, (std::vector<std::string>{"syx", "SYX", "M50all", "m50all"}));
    EXPECT_EQ(w.app().model.status(), "one.syx: 1 Program");
    EXPECT_EQ(w.app().model.status_kind(), StatusKind::Success);
    EXPECT_EQ(w.app().model.selection(), Selection::stored(2, 9));
    EXPECT_EQ(w.app().shown_bank, 2);
}

TEST(Files, OpenErrorsAndCancelling) {
    Window w;
    // A marker text: any message set by the cancelled dialog would replace it.
    w.app().set_status("Before", StatusKind::Neutral);
    w.answer = std::nullopt;
    w.ui.click("Open…");
    EXPECT_EQ(w.app().model.status(), "Before");

    // Gone, or not a file any more, between the dialog and the read: the system's own words.
    fs::create_directories(w.folder / "a folder.syx");
    // The first name was never created; the second has the right extension but is a folder, so it
    // passes the dialog and fails only when it is read.
    for (const char* name : {"missing.syx", "a folder.syx"}) {
        w.open(w.folder / name);
        EXPECT_EQ(w.app().model.status_kind(), StatusKind::Error) << name;
        EXPECT_FALSE(w.app().model.status().empty()) << name;
        // The message has to be about the failed read, not about a file that was read and held no
        // Programs.
        EXPECT_EQ(w.app().model.status().find("No M50 Programs"), std::string::npos) << w.app().model.status();
    }

    // Here the dialog itself fails instead of returning a path; its error text must reach the
    // status line unchanged.
    w.app().dialogs.open = [](const app::FileFilter&) {
        return common::Expected<std::optional<fs::path>>(common::Error{"Install zenity."});
    };
    w.ui.click("Open…");
    EXPECT_EQ(w.app().model.status(), "Install zenity.");
    EXPECT_EQ(w.app().model.status_kind(), StatusKind::Error);
}

TEST(Files, EditBufferOnlyFileKeepsTheEditBufferSelected) {
    Window w;
    // The `false` makes this an edit buffer dump rather than a stored one, which is why the status
    // below counts 0 Programs although the edit buffer is filled.
    w.files.write("edit.syx", programs::joined({programs::dump("Current", false)}));
    w.open(w.folder / "edit.syx");
    EXPECT_EQ(w.app().model.status(), "edit.syx: 0 Programs");
    ASSERT_TRUE(w.app().model.edit_buffer());
    EXPECT_EQ(w.app().model.edit_buffer()->name(), "Current");
    EXPECT_EQ(w.app().model.selection(), Selection::edit_buffer());

    // With Programs already in the library the selection moves to the first of them.
    programs::read_into(w.app().model, 200, programs::program("Existing"));
    w.open(w.folder / "edit.syx");
    // Library index 200 lies in the second bank, as 200 - 128 = 72: bank 1, number 72, counting
    // from 0.
    EXPECT_EQ(w.app().model.selection(), Selection::stored(1, 72));
    EXPECT_EQ(w.app().shown_bank, 1);
}

TEST(Files, StoredSelectionStaysWhenAFileReplacesItsSlot) {
    Window w;
    programs::read_into(w.app().model, 5, programs::program("Mine"));
    w.app().model.handle(model::request::Select{Selection::stored(0, 5)});
    // The file also fills slot 0, which comes before the selected one. If opening moved the
    // selection to the first Program, it would end at 0, 0 and the check below would fail.
    w.files.write("over.syx", programs::joined({programs::dump("Theirs", true, 0, 5), programs::dump("Zero", true, 0, 0)}));
    w.open(w.folder / "over.syx");
    EXPECT_EQ(w.app().model.selection(), Selection::stored(0, 5));
    EXPECT_EQ(w.app().model.library().at(0, 5)->name(), "Theirs");
}

TEST(Files, SaveBankInSlotOrderAndReopen) {
    Window w;
    // Put in out of order, so that the ascending order in the saved file must come from the slots
    // and not from the order of arrival.
    for (uint8_t number : {127, 0, 5}) {
        library::Program program = programs::program("P" + std::to_string(number), number);
        // Each Program gets its own `extra` value, equal to its number, so that the reopened file
        // can be checked for keeping it with the right Program.
        program.extra = number;
        programs::read_into(w.app().model, sysex::Slot::index_of(2, number), program);
    }
    // Slot 0 is in bank A. Were it saved as well, the count of 3 and the file size below would be
    // wrong.
    programs::read_into(w.app().model, 0, programs::program("Not in C"));
    w.app().shown_bank = 2;
    w.answer = w.folder / "bank.syx";
    w.ui.click("Save bank C…");
    EXPECT_EQ(w.presets, std::vector<std::string>{"M50 Bank C.syx"});
    EXPECT_EQ(w.filters.back().name, "SysEx");
    EXPECT_EQ(w.filters.back().extensions, std::vector<std::string>{"syx"});
    EXPECT_EQ(w.app().model.status(), "Saved 3 Programs to " + (w.folder / "bank.syx").string());
    EXPECT_EQ(w.app().model.status_kind(), StatusKind::Success);

    const std::vector<uint8_t> bytes = read_bytes(w.folder / "bank.syx");
    ASSERT_EQ(bytes.size(), 3u * 2057);
    std::vector<uint8_t> numbers;
    // Splits the file into its messages and notes the slot number in each, which gives the order
    // they were written in.
    for (sysex::Message message : sysex::split(bytes)) numbers.push_back(sysex::parse(message)->number);
    EXPECT_EQ(numbers, (std::vector<uint8_t>{0, 5, 127}));

    // A fresh library, so that what it holds can only have come from the file.
    library::Library reopened;
    ASSERT_TRUE(reopened.load_file(w.folder / "bank.syx"));
    for (uint8_t number : {0, 5, 127}) {
        const library::Program* program = reopened.at(2, number);
        ASSERT_TRUE(program);
        EXPECT_EQ(program->data, w.app().model.library().at(2, number)->data);
        EXPECT_EQ(program->origin, "bank.syx");
        EXPECT_EQ(program->extra, number);
    }
}

// Save all writes each object that was not changed as it came, the unused bits of its last
// 7-bit group too; the one renamed carries its new name.
TEST(Files, SaveAllKeepsUnchangedObjectsByteForByte) {
    Window w;
    // A group's top byte carries the high bits of the bytes after it. With three bytes in the last
    // group only bits 0 to 2 are used; 0x78 sets bits 3 to 6, which decoding the data and encoding
    // it again would lose.
    const auto with_bits = [](std::vector<uint8_t> dump) {
        dump[dump.size() - 5] |= 0x78;  // the last group's top byte: its three bytes and F7 follow
        return dump;
    };
    const std::vector<std::vector<uint8_t>> dumps = {
        with_bits(programs::dump("First", true, 0, 0, 0x41).to_message(0)),
        with_bits(programs::dump("Second", true, 0, 1, 0x42).to_message(0)),
        with_bits(fixtures::object_dump(sysex::kCombinationObject.kind, 0, 2, sysex::kCombinationObject.size, 3))};
    w.files.write("bits.syx", fixtures::concat({dumps[0], dumps[1], dumps[2]}));
    w.open(w.folder / "bits.syx");
    // Only the second Program is changed, so the Program before it and the Combination after it
    // must come out untouched.
    w.app().model.handle(model::request::Select{Selection::stored(0, 1)});
    w.app().model.rename("Renamed");
    w.app().model.end_step();
    w.answer = w.folder / "all.syx";
    w.ui.click("Save all…");
    ASSERT_EQ(w.app().model.status_kind(), StatusKind::Success) << w.app().model.status();

    const std::vector<uint8_t> bytes = read_bytes(w.folder / "all.syx");
    const auto saved = sysex::split(bytes);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(saved[0].begin(), saved[0].end()), dumps[0]);
    EXPECT_EQ(std::vector<uint8_t>(saved[2].begin(), saved[2].end()), dumps[2]);
    // The renamed object's bytes must differ from the file's, so it is decoded and only its name
    // is compared.
    const auto renamed = sysex::parse(saved[1]);
    ASSERT_TRUE(renamed);
    EXPECT_EQ((library::Program{renamed->data, "", 0}.name()), "Renamed");
}

TEST(Files, SaveEmptyBankOpensNoDialog) {
    Window w;
    w.ui.click("Save bank A…");
    EXPECT_EQ(w.app().model.status(), "Nothing to save in this bank.");
    EXPECT_EQ(w.app().model.status_kind(), StatusKind::Error);
    EXPECT_TRUE(w.presets.empty());
}

TEST(Files, SaveProgramStoredAndEditBuffer) {
    Window w;
    programs::read_into(w.app().model, sysex::Slot::index_of(1, 42), programs::program("  Warm Pad  "));
    // A name of nothing but spaces, for the edit buffer: trimming leaves it empty, so the
    // suggested file name further down is just the extension.
    programs::read_into(w.app().model, model::kEditBufferSlot, programs::program(std::string(24, ' ')));
    w.app().model.handle(model::request::Select{Selection::stored(1, 42)});
    w.answer = w.folder / "one.syx";
    w.ui.click("Save Program…");
    // Spaces at both ends of the name are left out of the suggested file name.
    EXPECT_EQ(w.presets.back(), "Warm Pad.syx");
    EXPECT_EQ(w.app().model.status(), "Saved 1 Program to " + (w.folder / "one.syx").string());
    std::vector<uint8_t> bytes = read_bytes(w.folder / "one.syx");
    ASSERT_EQ(bytes.size(), 2057u);
    std::optional<sysex::Dump> dump = sysex::parse(bytes);
    ASSERT_TRUE(dump);
    EXPECT_TRUE(dump->stored);
    EXPECT_EQ(dump->bank, 1);
    EXPECT_EQ(dump->number, 42);

    w.app().model.handle(model::request::Select{Selection::edit_buffer()});
    w.answer = w.folder / "edit.syx";
    w.ui.click("Save Program…");
    EXPECT_EQ(w.presets.back(), ".syx");
    bytes = read_bytes(w.folder / "edit.syx");
    // Three bytes shorter than the 2057 of a stored Program, and it parses as not stored: the edit
    // buffer is saved as an edit buffer dump.
    ASSERT_EQ(bytes.size(), 2054u);
    EXPECT_FALSE(sysex::parse(bytes)->stored);
}

TEST(Files, CancelledSaveChangesNothing) {
    Window w;
    programs::read_into(w.app().model, 0, programs::program("P"));
    w.app().model.handle(model::request::Select{Selection::stored(0, 0)});
    w.app().set_status("Before", StatusKind::Neutral);
    w.answer = std::nullopt;
    w.ui.click("Save Program…");
    // The dialog did open once, so the unchanged status comes from the cancelled answer and not
    // from a click that did nothing.
    EXPECT_EQ(w.presets.size(), 1u);
    EXPECT_EQ(w.app().model.status(), "Before");
}

TEST(Files, FailedSaveKeepsTheOldFile) {
    Window w;
    programs::read_into(w.app().model, 0, programs::program("P"));
    w.app().model.handle(model::request::Select{Selection::stored(0, 0)});
    const std::vector<uint8_t> old_bytes{1, 2, 3, 4, 5};
    w.files.write("old.syx", old_bytes);
    fs::create_directories(w.folder / "a folder");
    // As root every folder can be written, so the unwritable folder lies under a regular file.
    for (const fs::path& target :
         {w.folder / "a folder", w.folder / "no such folder" / "x.syx", w.folder / "old.syx" / "x.syx"}) {
        w.answer = target;
        w.ui.click("Save Program…");
        EXPECT_TRUE(w.app().model.status().starts_with("Could not save: ")) << w.app().model.status();
        // Some reason has to follow the prefix.
        EXPECT_GT(w.app().model.status().size(), std::string("Could not save: ").size());
        EXPECT_EQ(w.app().model.status_kind(), StatusKind::Error);
    }
    EXPECT_TRUE(fs::is_directory(w.folder / "a folder"));
    EXPECT_EQ(read_bytes(w.folder / "old.syx"), old_bytes);
    // Nothing but the two entries the test made.
    EXPECT_EQ(std::distance(fs::directory_iterator(w.folder), fs::directory_iterator()), 2);

    // Replacing the old file works and leaves nothing beside it.
    w.answer = w.folder / "old.syx";
    w.ui.click("Save Program…");
    EXPECT_EQ(read_bytes(w.folder / "old.syx").size(), 2057u);
    EXPECT_EQ(std::distance(fs::directory_iterator(w.folder), fs::directory_iterator()), 2);
}

// The settings store is replaced like any file: a full disk keeps the old one.
TEST(Files, AFullDiskKeepsTheOldSettings) {
    fixtures::Folder folder;
    const fs::path store_file = folder.path / "settings.json";
    app::Store store;
    store.settings = {{"ch", "3"}};
    ASSERT_TRUE(app::write_store(store_file, store));
    const std::vector<uint8_t> old_store = read_bytes(store_file);
    // 4096 characters can't fit under the 1024 byte limit given below, so this write must fail,
    // while the first, small store was written without that limit.
    store.toolkit_state = std::string(4096, 'x');
    // The limit is passed to `in_child` and so kept to this one write. It stands in for a full
    // disk, and the write fails with EFBIG, the system's error for a file that grows too large.
    // The lambda returns that text, or an empty string on success.
    const std::string error = fixtures::in_child(
        [&] {
            const auto written = app::write_store(store_file, store);
            return written ? "" : written.error();
        },
        {.file_size = 1024});
    EXPECT_EQ(error, std::string(std::strerror(EFBIG)));
    EXPECT_EQ(read_bytes(store_file), old_store);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

TEST(Files, M50allMovesTheSelectionToA000) {
    Window w;
    // Starts on another bank, so that the move to bank 0 can be seen.
    w.app().shown_bank = 3;
    w.open(w.files.write("factory.M50all", fixtures::m50all_file()));
    // 640 is five full banks of 128 Programs.
    EXPECT_EQ(w.app().model.library().occupied(), 640u);
    EXPECT_EQ(w.app().model.selection(), Selection::stored(0, 0));
    EXPECT_EQ(w.app().shown_bank, 0);
}

}  // namespace
