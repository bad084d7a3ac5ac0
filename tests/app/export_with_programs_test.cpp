// "Export with Programs…": the Combinations chosen in the list saved with every Program they play;
// "Add to this set…": such a file's Combinations and Programs brought into the set in one step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <imgui.h>

#include "harness.hpp"
#include "support/combinations.hpp"
#include "support/folder.hpp"
#include "library/timbres.hpp"
#include "support/read_into.hpp"

namespace {

using namespace combinations;

constexpr size_t kA005 = 5, kA007 = 7, kB010 = 138, kC000 = 256;

void put_combination(app::App& app, size_t number, const Bytes& data) {
    programs::read_into(app.model, model::kFirstCombinationSlot + number, library::Program{data, "M50", 0});
}

// Programs A005, A007, B010 and C000; Combination A003 plays A005 and, through an off timbre,
// B010; A004 plays A005 and A007 on its drum track; A010, not chosen, plays C000.
void fill(app::App& app) {
    uint8_t fill = 1;
    for (size_t slot : {kA005, kA007, kB010, kC000}) programs::read_into(app.model, slot, program("P", fill++));
    Bytes a003 = silent(1), a004 = silent(2), a010 = silent(3);
    set_timbre(a003, 0, Int, 0, kA005);
    set_timbre(a003, 5, Off, 1, 10);
    set_timbre(a004, 2, Int, 0, kA005);
    set_drum_track(a004, true, 0, kA007);
    set_timbre(a010, 0, Int, 2, 0);
    put_combination(app, 3, a003);
    put_combination(app, 4, a004);
    put_combination(app, 10, a010);
}

TEST(ExportWithPrograms, TheFileHoldsTheChosenCombinationsAndTheProgramsTheyPlayAsHeld) {
    harness::Ui ui;
    app::App& app = ui.app();
    fixtures::Folder folder;
    const std::filesystem::path path = folder.path / "Set.syx";
    app.dialogs.save = [&](const app::FileFilter&, const std::string&) {
        return common::Expected<std::optional<std::filesystem::path>>(path);
    };
    fill(app);
    ui.frame(2);
    // Programs shown: there is nothing to export.
    EXPECT_FALSE(app.can(app::Action::ExportWithPrograms));

    ui.click("Combinations");
    ui.click("A003");
    ImGui::GetIO().KeyCtrl = true;
    ui.click("A004");
    ImGui::GetIO().KeyCtrl = false;
    ui.click("Export with Programs…");

    EXPECT_EQ(app.model.status(), "Exported 2 Combinations with the 3 Programs they play to " + path.string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    library::Library file;
    file.absorb_sysex(bytes, "file");
    const library::Library& held = app.model.library();
    for (size_t slot = 0; slot < file.slots.size(); ++slot) {
        const bool wanted = slot == kA005 || slot == kA007 || slot == kB010;
        ASSERT_EQ(file.slots[slot].has_value(), wanted) << "Program slot " << slot;
        if (wanted) {
            EXPECT_EQ(file.slots[slot]->data, held.slots[slot]->data) << "Program slot " << slot;
        }
    }
    for (size_t slot = 0; slot < file.combinations.size(); ++slot) {
        const bool wanted = slot == 3 || slot == 4;
        ASSERT_EQ(file.combinations[slot].has_value(), wanted) << "Combination slot " << slot;
        if (wanted) {
            EXPECT_EQ(file.combination_data(slot), held.combination_data(slot)) << "Combination slot " << slot;
        }
    }
    EXPECT_EQ(file.other_counts(), std::vector<std::string>{"2 Combinations"});
    // Nothing else in the file: its dumps are exactly those of the objects it holds.
    std::vector<uint8_t> dumps;
    for (const sysex::Bytes& message : file.messages(app.model.channel(), std::nullopt))
        dumps.insert(dumps.end(), message.begin(), message.end());
    EXPECT_EQ(dumps, bytes);
}

// A file whose Combination A000 plays A000 "Pad again" (the sound of the set's A000) and
// A001 "New"; added to a set holding Programs A000 "Pad" and A001 and Combination A000.
struct AddWindow {
    harness::Ui ui;
    fixtures::Folder folder;
    std::filesystem::path path = folder.path / "add.syx";
    library::Library file;

    // `lacking`: the file's Combination plays A002 on its drum track too, which the file lacks.
    explicit AddWindow(bool lacking = false) {
        app().dialogs.open = [this](const app::FileFilter&) {
            return common::Expected<std::optional<std::filesystem::path>>(path);
        };
        programs::read_into(app().model, 0, program("Pad", 1));
        programs::read_into(app().model, 1, program("Other", 9));
        put_combination(app(), 0, silent(5));
        file.slots[0] = program("Pad again", 1);
        file.slots[1] = program("New", 2);
        Bytes plays = silent(6);
        set_timbre(plays, 0, Int, 0, 0);
        set_timbre(plays, 1, Int, 0, 1);
        if (lacking) set_drum_track(plays, true, 0, 2);
        put(file, 0, plays);
        std::vector<uint8_t> bytes;
        for (const sysex::Bytes& message : file.messages(1, std::nullopt))
            bytes.insert(bytes.end(), message.begin(), message.end());
        folder.write("add.syx", bytes);
        ui.frame(2);
    }
    app::App& app() { return ui.app(); }
    // What every slot holds.
    std::vector<std::optional<Bytes>> held() {
        std::vector<std::optional<Bytes>> all;
        for (size_t slot = 0; slot < model::kSlotCount; ++slot) {
            const library::Program* program = app().model.program_at(slot);
            all.push_back(program ? std::optional(program->data) : std::nullopt);
        }
        return all;
    }
};

TEST(AddToThisSet, ProgramsGoWhereTheirSoundIsOrIntoEmptySlotsInOneStepOfUndo) {
    AddWindow w;
    model::Model& m = w.app().model;
    const auto before = w.held();
    w.ui.click("Add to this set…");

    EXPECT_EQ(m.status(), "Add 1 Program and 1 Combination from add.syx; 1 Program the set has already.");
    ASSERT_TRUE(m.program_at(2));
    EXPECT_EQ(m.program_at(2)->data, w.file.slots[1]->data);
    const size_t added = model::kFirstCombinationSlot + 1;
    ASSERT_TRUE(m.program_at(added));
    const auto played = library::timbres_played(m.program_at(added)->data, m.library());
    EXPECT_EQ(played[0], (library::Plays{library::Plays::What::Program, 0}));
    EXPECT_EQ(played[1], (library::Plays{library::Plays::What::Program, 2}));
    EXPECT_EQ(m.program_at(0)->name(), "Pad");
    EXPECT_TRUE(m.unsaved(2));
    EXPECT_TRUE(m.unsaved(added));

    w.ui.click("Undo");
    EXPECT_EQ(w.held(), before);
    w.ui.click("Redo");
    EXPECT_EQ(m.program_at(2)->data, w.file.slots[1]->data);
}

// Added, the Combination would play whatever the set holds in A002: the dialog names the slot
// and asks; nothing changes, and nothing is said to be added, until the answer.
TEST(AddToThisSet, AFileLackingAProgramItsCombinationsPlayAsksFirst) {
    for (const std::string answer : {"Cancel", "Add anyway"}) {
        AddWindow w(true);
        model::Model& m = w.app().model;
        const auto before = w.held();
        w.ui.click("Add to this set…");
        w.ui.frame();

        EXPECT_EQ(w.held(), before) << answer;
        EXPECT_NE(m.status_kind(), app::StatusKind::Success) << answer;
        const auto* question = w.ui.find("add missing");
        ASSERT_TRUE(question) << answer;
        EXPECT_EQ(question->text,
                  "The Combinations of add.syx play A002, which the file holds no Program in. Added, they would "
                  "play whatever this set holds in that slot.");
        w.ui.click(answer);
        w.ui.frame();
        EXPECT_FALSE(w.ui.find("add missing")) << answer;
        if (answer == "Cancel") {
            EXPECT_EQ(w.held(), before);
            EXPECT_EQ(m.status(), "Nothing added from add.syx.");
        } else {
            EXPECT_EQ(m.status(), "Add 1 Program and 1 Combination from add.syx; 1 Program the set has already.");
            EXPECT_EQ(m.status_kind(), app::StatusKind::Success);
            EXPECT_TRUE(m.program_at(model::kFirstCombinationSlot + 1));
        }
    }
}

TEST(AddToThisSet, TooFewEmptySlotsChangeNothingAndSayWhy) {
    AddWindow w;
    model::Model& m = w.app().model;
    for (size_t number = 1; number < sysex::kCombinationSlots; ++number) put_combination(w.app(), number, silent(7));
    const auto before = w.held();
    const bool could_undo = m.history().can_undo();
    w.ui.click("Add to this set…");

    EXPECT_TRUE(m.status().starts_with("Nothing added from add.syx: ")) << m.status();
    EXPECT_EQ(m.status_kind(), app::StatusKind::Error);
    EXPECT_EQ(w.held(), before);
    EXPECT_EQ(m.history().can_undo(), could_undo);
}

}  // namespace
