// "Export with Programs…": the Combinations chosen in the list saved with every Program they play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <imgui.h>

#include "harness.hpp"
#include "support/combinations.hpp"
#include "support/folder.hpp"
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

}  // namespace
