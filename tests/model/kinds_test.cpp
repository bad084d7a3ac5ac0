// Programs and Combinations go through the same model: each test runs the same gestures
// on both kinds, which differ only in their data, their slots and their names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "model/model.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"
#include "sysex/device.hpp"

namespace {

using model::Model;
using model::Selection;
using model::StatusKind;
namespace fs = std::filesystem;

struct Kind {
    const sysex::ObjectKind* object;
    const char* map_object;  // the parameter map's object for the kind
    const char* first;       // the name of its first stored slot
    const char* last;        // the name of its last stored slot
};

const Kind kKinds[] = {
    {&sysex::kProgramObject, "program", "A000", "E127"},
    {&sysex::kCombinationObject, "combi", "Combination A000", "Combination D127"},
};

// An object of the kind: `fill` throughout, and the name.
library::Program object(const sysex::ObjectKind& kind, std::string_view name, uint8_t fill) {
    return library::Program{programs::with_name(sysex::Bytes(kind.size, fill), name), "M50", 0};
}

// A one-byte number field of the kind past the name, with room to change.
const params::Field& number_field(const char* map_object) {
    for (const params::Field& f : params::object(map_object).fields)
        if (f.kind == params::Kind::Number && f.bytes == 1 && f.off >= 24 && f.min == 0 && f.max >= 10) return f;
    throw std::runtime_error("no number field");
}

class KindsTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("patchwell-kinds-" + std::to_string(::getpid()) + "-" +
                                              std::string(GetParam().object->name));
        fs::remove_all(folder);
        first = model::first_slot(kind());
        programs::read_into(m, first, object(kind(), "One", 1));
        programs::read_into(m, first + 5, object(kind(), "Six", 6));
        m.handle(model::request::Select{model::selection_of(first)});
    }
    void TearDown() override { fs::remove_all(folder); }
    const sysex::ObjectKind& kind() const { return *GetParam().object; }
    std::vector<midi::Job> jobs() { return model::jobs_of(m.take_effects()); }

    fs::path folder;
    Model m{{.backup_folder = [this] { return common::Expected<fs::path>(folder); }}};
    size_t first = 0;
};

TEST_P(KindsTest, SlotsAreNamedAndSelectedByKind) {
    const size_t end = model::edit_buffer_slot(kind());
    EXPECT_EQ(end - first, kind().banks * kind().per_bank);
    EXPECT_EQ(model::place_name(first), GetParam().first);
    EXPECT_EQ(model::place_name(end - 1), GetParam().last);
    EXPECT_EQ(model::source_name(end), "the " + model::place_name(end));
    for (size_t slot = first; slot <= end; ++slot) {
        const Selection selection = model::selection_of(slot);
        ASSERT_EQ(model::slot_of(selection), slot);
        ASSERT_EQ(selection.object, kind().kind);
        ASSERT_EQ(&model::kind_of(slot), &kind());
        ASSERT_EQ(selection.is_stored(), slot != end);
    }
    // A bank the kind does not have selects nothing.
    m.select(Selection::stored(static_cast<uint8_t>(kind().banks), 0, kind().kind));
    EXPECT_EQ(m.selection(), model::selection_of(first));
}

TEST_P(KindsTest, AnEditIsOneStepThatUndoTakesBackAndThatIsUnsavedUntilSaved) {
    const params::Field& field = number_field(GetParam().map_object);
    const sysex::Bytes before = m.program_at(first)->data;
    m.set_value(field, 2, "Level");
    m.set_value(field, 3, "Level");
    m.end_gesture();
    ASSERT_EQ(m.history().steps.size(), 1u);
    EXPECT_EQ(m.undo_text(), "Undo: Level " + field.format(field.get(before)) + " \u2192 " + field.format(3) + " (" +
                                 GetParam().first + ")");
    EXPECT_TRUE(m.edited(first));
    EXPECT_EQ(m.unsaved_slots(), std::vector<size_t>{first});

    m.handle(model::request::Select{model::selection_of(first + 5)});
    m.undo();
    EXPECT_EQ(m.program_at(first)->data, before);
    EXPECT_EQ(m.selection(), model::selection_of(first));
    EXPECT_EQ(m.unsaved_count(), 0u);
    m.redo();
    EXPECT_EQ(field.get(m.program_at(first)->data), 3);
    m.mark_saved({first});
    EXPECT_EQ(m.unsaved_count(), 0u);

    m.rename("Renamed");
    m.end_step();
    EXPECT_EQ(m.program_at(first)->name(), "Renamed");
    m.revert();
    EXPECT_EQ(m.program_at(first)->data, before);
}

TEST_P(KindsTest, RearrangingStaysAmongTheSlotsOfTheKind) {
    // Copied from the first slot, pasted across the end of bank A.
    m.pick(first, model::PickHow::Only);
    m.pick(first + 5, model::PickHow::Toggle);
    m.copy_chosen();
    EXPECT_EQ(&m.clipboard_kind(), &kind());
    m.pick(first + 127, model::PickHow::Only);
    m.paste();
    EXPECT_EQ(m.program_at(first + 127)->name(), "One");
    EXPECT_EQ(m.program_at(first + 128)->name(), "Six");
    EXPECT_EQ(m.undo_text(), "Undo: Paste " + sysex::count_of(2, kind()) + " at " + model::place_name(first + 127));

    // Not past the kind's last slot, whatever slots follow in the model's numbering.
    const size_t last = model::edit_buffer_slot(kind()) - 1;
    m.pick(last, model::PickHow::Only);
    m.paste();
    EXPECT_EQ(m.status(), "Not pasted: " + sysex::count_of(2, kind()) + " from " + GetParam().last +
                              " on would run past " + GetParam().last + ", the last slot.");
    EXPECT_EQ(m.program_at(last), nullptr);

    // Nor into the slots of the other kind.
    const sysex::ObjectKind& other =
        kind().kind == sysex::kProgramKind ? sysex::kCombinationObject : sysex::kProgramObject;
    const size_t elsewhere = model::first_slot(other) + 50;
    m.pick(elsewhere, model::PickHow::Only);
    m.paste();
    EXPECT_EQ(m.program_at(elsewhere), nullptr);
    EXPECT_EQ(m.status_kind(), StatusKind::Error);
    m.drop({first}, elsewhere, true);
    EXPECT_EQ(m.program_at(elsewhere), nullptr);

    // A click on a row of the other kind chooses that row alone.
    m.pick(first, model::PickHow::Only);
    m.pick(elsewhere, model::PickHow::Range);
    EXPECT_EQ(m.selected_slots(), std::vector<size_t>{elsewhere});

    // Dropped onto another: the two swap, and undo swaps them back.
    m.drop({first}, first + 5, false);
    EXPECT_EQ(m.program_at(first)->name(), "Six");
    EXPECT_EQ(m.program_at(first + 5)->name(), "One");
    m.undo();
    m.undo();
    EXPECT_EQ(m.program_at(first)->name(), "One");
    EXPECT_EQ(m.program_at(first + 127), nullptr);

    // Moving down past the last slot does nothing; moving the last one up does.
    m.pick(first, model::PickHow::Only);
    m.move_chosen(-1);
    EXPECT_EQ(m.program_at(first)->name(), "One");
    m.move_chosen(1);
    EXPECT_EQ(m.program_at(first + 1)->name(), "One");
    EXPECT_EQ(m.selection(), model::selection_of(first + 1));
}

TEST_P(KindsTest, AWriteKeepsABackupNamedForTheKindAndWritesInItsMode) {
    m.write(0, 10);
    std::vector<midi::Job> sent = jobs();
    ASSERT_EQ(sent.size(), 1u);
    const auto job = std::get<midi::job::WriteRange>(sent.front());
    EXPECT_EQ(job.kind, kind().kind);
    EXPECT_EQ(job.mode, *kind().write_mode);
    ASSERT_EQ(job.programs.size(), 1u);
    EXPECT_EQ(job.programs.front().number, 10);
    EXPECT_EQ(job.programs.front().data, m.program_at(first)->data);
    ASSERT_TRUE(job.keep_backup);
    auto saved = job.keep_backup({0xF0, 0xF7});
    ASSERT_TRUE(saved) << saved.error();
    const std::string named = kind().kind == sysex::kProgramKind ? "A010" : "Combination A010";
    EXPECT_TRUE(fs::path(*saved).filename().string().ends_with(" before writing " + named + ".syx")) << *saved;

    m.apply(midi::event::RangeWritten{1, 1, std::nullopt, "", false, false, ""});
    EXPECT_EQ(m.status(), std::string("Wrote ") + GetParam().first + " to " + model::place_name(first + 10) + ".");
    EXPECT_EQ(m.program_at(first + 10)->data, m.program_at(first)->data);

    // A slot the kind does not have is refused before anything is sent.
    m.write(static_cast<uint8_t>(kind().banks), 0);
    EXPECT_TRUE(jobs().empty());
    EXPECT_EQ(m.status_kind(), StatusKind::Error);
}

TEST_P(KindsTest, LiveSendsAndReadsInTheKindsOwnWay) {
    m.apply(midi::event::Connected{"in", "out"});
    std::vector<midi::Job> sent = model::jobs_of(m.handle(model::request::Select{model::selection_of(first + 5)}));
    ASSERT_EQ(sent.size(), 1u);
    const auto& messages = std::get<midi::job::Send>(sent.front()).messages;
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], sysex::mode_change(0, *kind().write_mode));
    const auto dump = sysex::parse(messages[1]);
    ASSERT_TRUE(dump);
    EXPECT_FALSE(dump->stored);
    EXPECT_EQ(dump->kind, kind().kind);
    EXPECT_EQ(dump->data, m.program_at(first + 5)->data);

    sent = model::jobs_of(m.handle(model::request::GetBank{1, kind().kind}));
    ASSERT_EQ(sent.size(), 1u);
    const auto& bank = std::get<midi::job::RequestMany>(sent.front());
    EXPECT_EQ(bank.kind, kind().kind);
    ASSERT_EQ(bank.messages.size(), kind().per_bank);
    EXPECT_EQ(bank.messages[3], sysex::request_stored(0, kind().kind, 1, 3));

    // The edit buffer read becomes the selection; undo takes it back.
    const size_t edit_buffer = model::edit_buffer_slot(kind());
    programs::read_into(m, edit_buffer, object(kind(), "Played", 9));
    EXPECT_EQ(m.selection(), Selection::edit_buffer(kind().kind));
    EXPECT_EQ(m.selected_program()->name(), "Played");
    EXPECT_EQ(m.status(), "Read " + model::source_name(edit_buffer) + ": Played");
    programs::read_into(m, edit_buffer, object(kind(), "Again", 9));
    EXPECT_EQ(m.undo_text(), "Undo: Read " + model::source_name(edit_buffer) + " from the M50");
    m.undo();
    EXPECT_EQ(m.selected_program()->name(), "Played");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KindsTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.object->plural); });

}  // namespace
