// Writing a range of Programs into the M50 as the model sees it: the job it sends, the
// worker's events fed back, and the choices after a stop, a cancel or a failed backup.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "model/model.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"

namespace {

using model::Model;
using model::RangeWrite;
using model::Selection;
using model::StatusKind;
namespace fs = std::filesystem;
using Stage = RangeWrite::Stage;

constexpr char kProtected[] = "The M50 refused: Memory Protect is on.";

class RangeWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("patchwell-range-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        read_programs(m);
        m.handle(model::request::Select{Selection::stored(0, 0)});
    }
    // P0, P1, P2 and P4 read from the M50 into A000 to A004; A003 stays empty.
    static void read_programs(Model& into) {
        for (size_t slot : {0, 1, 2, 4})
            programs::read_into(into, slot, programs::program("P" + std::to_string(slot), uint8_t(slot)));
    }
    void TearDown() override { fs::remove_all(folder); }

    // The one job sent since the last call.
    midi::job::WriteRange job() {
        for (model::Effect& effect : m.take_effects()) effects.push_back(std::move(effect));
        std::vector<midi::Job> jobs = model::jobs_of(std::exchange(effects, {}));
        EXPECT_EQ(jobs.size(), 1u);
        if (jobs.size() != 1) return {};
        return std::get<midi::job::WriteRange>(jobs.front());
    }
    static std::vector<std::string> slots_of(const midi::job::WriteRange& job) {
        std::vector<std::string> names;
        for (const auto& p : job.programs) names.push_back(sysex::slot_name(p.bank, p.number));
        return names;
    }
    static midi::event::RangeWritten stopped(size_t written, size_t total, std::string why, bool backup_failed = false,
                                             bool cancelled = false) {
        return {written, total, written, std::move(why), backup_failed, cancelled, ""};
    }
    // Edits the Program at `slot` so it has a change to lose.
    void edit(size_t slot, const std::string& name) {
        m.handle(model::request::Select{model::selection_of(slot)});
        m.rename(name);
        m.end_step();
    }

    // A panel's request; what it leaves waits with the rest for job().
    void handle(const model::Request& request) {
        for (model::Effect& effect : m.handle(request)) effects.push_back(std::move(effect));
    }

    fs::path folder;
    // Where the model keeps its backups: the test's folder unless a test says otherwise.
    std::function<common::Expected<fs::path>()> backups = [this] { return common::Expected<fs::path>(folder); };
    model::Model::Options options{.backup_folder = [this] { return backups(); }};
    Model m{options};
    model::Effects effects;
};

TEST_F(RangeWriteTest, TargetsFollowOnOrKeepTheBanksGaps) {
    struct Case {
        bool keep_gaps;
        size_t start;
        std::vector<std::string> targets;
    };
    const Case cases[] = {{false, 130, {"B002", "B003", "B004", "B005"}},
                          {true, 130, {"B002", "B003", "B004", "B006"}},
                          {false, 126, {"A126", "A127", "B000", "B001"}}};
    for (const Case& c : cases) {
        Model fresh{options};
        read_programs(fresh);
        fresh.handle(model::request::SetChannel{3});
        fresh.write_range({0, 1, 2, 3, 4}, c.start, c.keep_gaps);  // slot 3 is empty
        const std::vector<midi::Job> jobs = model::jobs_of(fresh.take_effects());
        ASSERT_EQ(jobs.size(), 1u);
        const auto& sent = std::get<midi::job::WriteRange>(jobs.front());
        EXPECT_EQ(slots_of(sent), c.targets);
        EXPECT_EQ(sent.channel, 3);
        EXPECT_EQ(sent.programs[3].data, m.library().slots[4]->data);
        EXPECT_EQ(sent.programs[3].extra, m.library().slots[4]->extra);
        ASSERT_TRUE(fresh.range_write());
        EXPECT_TRUE(fresh.range_write()->running());
    }
}

TEST_F(RangeWriteTest, ARangePastTheLastSlotIsRefusedWithoutSendingAnything) {
    const size_t last = sysex::kSlots - 1;
    m.write_range({0, 1}, last);
    EXPECT_TRUE(model::jobs_of(m.take_effects()).empty());
    EXPECT_FALSE(m.range_write());
    EXPECT_EQ(m.status(), "2 Programs from " + model::place_name(last) + " would run past " + model::place_name(last) +
                            ", the M50's last slot. Choose an earlier start.");
    EXPECT_EQ(m.status_kind(), StatusKind::Error);
    // The bank's gaps count: four Programs spanning five slots do not fit in four.
    m.write_range({0, 1, 2, 4}, last - 3, true);
    EXPECT_TRUE(model::jobs_of(m.take_effects()).empty());
    EXPECT_FALSE(model::range_refusal(1, last));
    EXPECT_FALSE(model::range_refusal(sysex::kSlots, 0));
}

TEST_F(RangeWriteTest, TheBackupIsSavedUnderItsSlotsAndProgressShows) {
    m.write_range({0, 1, 2}, 128);
    const auto sent = job();
    ASSERT_TRUE(sent.keep_backup);
    const std::vector<uint8_t> dumps = {0xF0, 0x42, 0xF7};
    auto saved = sent.keep_backup(dumps);
    ASSERT_TRUE(saved) << saved.error();
    const fs::path path(*saved);
    EXPECT_EQ(path.parent_path(), folder);
    EXPECT_TRUE(path.filename().string().ends_with(" before writing B000-B002.syx")) << path;
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), dumps);

    m.apply(midi::event::BackupKept{*saved});
    m.apply(midi::event::Writing{2, 3});
    EXPECT_EQ(m.range_write()->backup, *saved);
    EXPECT_EQ(m.range_write()->j, 2u);
    EXPECT_EQ(m.range_write()->n, 3u);
    EXPECT_EQ(m.status(), "Writing 2 of 3");
    m.apply(midi::event::RangeWritten{3, 3, std::nullopt, "", false, false, ""});
    EXPECT_EQ(m.range_write()->stage, Stage::Written);
    EXPECT_EQ(m.range_write()->result, "Wrote all 3 Programs.");
    EXPECT_EQ(m.status_kind(), StatusKind::Success);
}

TEST_F(RangeWriteTest, ARefusalStopsWithTheSentenceAndResumeWritesTheRest) {
    for (size_t slot : {0, 1, 2, 4}) edit(slot, "Edited " + std::to_string(slot));
    ASSERT_EQ(m.unsaved_count(), 4u);
    m.write_range({0, 1, 2, 4}, sysex::Slot{1, 10}.index());
    job();
    m.apply(stopped(2, 4, kProtected));
    ASSERT_TRUE(m.range_write());
    EXPECT_EQ(m.range_write()->stage, Stage::Stopped);
    EXPECT_EQ(m.range_write()->result, std::string("Stopped at B012: ") + kProtected + " Wrote 2 of 4 Programs.");
    EXPECT_EQ(m.status(), m.range_write()->result);
    EXPECT_EQ(m.status_kind(), StatusKind::Error);
    // Only what the M50 accepted is in its target slots; the sources were written
    // elsewhere, so they keep their changes to lose.
    EXPECT_EQ(m.program_at(sysex::Slot{1, 10}.index())->name(), "Edited 0");
    EXPECT_EQ(m.program_at(sysex::Slot{1, 11}.index())->name(), "Edited 1");
    EXPECT_FALSE(m.program_at(sysex::Slot{1, 12}.index()));
    EXPECT_EQ(m.unsaved_count(), 4u);

    ASSERT_TRUE(m.range_write()->can_resume());
    m.resume_write();
    const auto rest = job();
    EXPECT_EQ(slots_of(rest), (std::vector<std::string>{"B012", "B013"}));
    EXPECT_FALSE(rest.keep_backup);  // the backup of the whole range was kept before the first run
    EXPECT_EQ(rest.programs[0].data, m.library().slots[2]->data);
    m.apply(midi::event::Writing{1, 2});
    EXPECT_EQ(m.range_write()->n, 2u);
    // Stopped again, one further on: the slot is counted from the whole range.
    m.apply(stopped(1, 2, "No reply to the write to B013."));
    EXPECT_EQ(m.range_write()->stopped_at, 3u);
    EXPECT_EQ(m.range_write()->result, "Stopped at B013: No reply to the write to B013. Wrote 3 of 4 Programs.");
    m.resume_write();
    EXPECT_EQ(slots_of(job()), (std::vector<std::string>{"B013"}));
    m.apply(midi::event::RangeWritten{1, 1, std::nullopt, "", false, false, ""});
    EXPECT_EQ(m.range_write()->stage, Stage::Written);
    EXPECT_EQ(m.range_write()->written, 4u);
    EXPECT_EQ(m.program_at(sysex::Slot{1, 13}.index())->name(), "Edited 4");
    EXPECT_EQ(m.unsaved_count(), 4u);
}

// "Each to its own slot": every Program back where it came from, the edit buffer (which
// has no slot) left out, and the written ones no longer marked as unsaved.
TEST_F(RangeWriteTest, EachToItsOwnSlotLeavesTheEditBufferOutAndClearsTheMarks) {
    for (size_t slot : {0, 2, 4}) edit(slot, "Edited " + std::to_string(slot));
    programs::read_into(m, model::kEditBufferSlot, programs::program("Open now"));
    handle(model::request::WriteRange{{0, 2, 4, model::kEditBufferSlot}, 1, 10, true, true});
    const auto sent = job();
    EXPECT_EQ(slots_of(sent), (std::vector<std::string>{"A000", "A002", "A004"}));
    EXPECT_EQ(sent.programs[1].data, m.program_at(2)->data);
    EXPECT_EQ(model::range_targets({0, 2, 4}, std::nullopt, true), (std::vector<size_t>{0, 2, 4}));
    m.apply(midi::event::RangeWritten{3, 3, std::nullopt, "", false, false, ""});
    EXPECT_EQ(m.range_write()->result, "Wrote all 3 Programs.");
    for (size_t slot : {0, 2, 4}) EXPECT_FALSE(m.unsaved(slot)) << slot;
}

// A run goes through the M50's edit buffer and puts back what it held before. A Resume
// must put back what the first run found, not what the M50 holds after the stop (the last
// Program sent, when putting back failed then).
TEST_F(RangeWriteTest, AResumePutsBackTheEditBufferTheFirstRunFound) {
    m.write_range({0, 1, 2}, 128);
    EXPECT_FALSE(job().put_back);  // the first run reads it
    const midi::job::EditBuffer found{sysex::kProgramKind, sysex::kProgramMode, {0xF0, 0x01, 0xF7}};
    auto first = stopped(1, 3, kProtected);
    first.edit_buffers = {found};
    m.apply(first);
    for (int resume = 0; resume < 2; ++resume) {
        m.resume_write();
        const auto rest = job();
        ASSERT_TRUE(rest.put_back) << resume;
        ASSERT_EQ(rest.put_back->size(), 1u);
        EXPECT_EQ(rest.put_back->front().dump, found.dump) << resume;
        // Whatever a later run reports, the first run's stays the one to put back.
        auto again = stopped(0, 2, "No reply to the write to B001.");
        again.edit_buffers = {{sysex::kProgramKind, sysex::kProgramMode, {0xF0, 0x02, 0xF7}}};
        m.apply(again);
    }
}

// The dot means "differs from what the M50 and the last saved file hold": a write to
// another slot fills that slot as the M50 now holds it and leaves the source as it was.
TEST_F(RangeWriteTest, AWriteToAnotherSlotFillsItAndLeavesTheSourcesMark) {
    struct Case {
        size_t target;
        bool target_held_one;
    };
    for (const Case c : {Case{sysex::Slot{2, 5}.index(), false}, Case{2, true}}) {
        Model fresh{options};
        read_programs(fresh);
        fresh.handle(model::request::Select{Selection::stored(0, 1)});
        fresh.rename("Changed");
        fresh.end_step();
        ASSERT_TRUE(fresh.unsaved(1));
        const std::string undo_before = fresh.undo_text();
        fresh.write_range({1}, c.target);
        model::jobs_of(fresh.take_effects());
        fresh.apply(midi::event::RangeWritten{1, 1, std::nullopt, "", false, false, ""});

        EXPECT_EQ(fresh.status(), "Wrote A001 to " + model::place_name(c.target) + ".");
        ASSERT_TRUE(fresh.program_at(c.target));
        EXPECT_EQ(fresh.program_at(c.target)->data, fresh.program_at(1)->data);
        EXPECT_FALSE(fresh.unsaved(c.target));
        EXPECT_FALSE(fresh.edited(c.target));
        EXPECT_TRUE(fresh.unsaved(1));  // neither saved nor written to A001
        EXPECT_EQ(fresh.unsaved_count(), 1u);
        if (!c.target_held_one) continue;
        // What the slot held before is one undo away, with its own marks.
        EXPECT_EQ(fresh.undo_text(), "Undo: Write to A002");
        fresh.undo();
        EXPECT_EQ(fresh.program_at(2)->name(), "P2");
        EXPECT_EQ(fresh.undo_text(), undo_before);
    }
}

// The M50's edit buffer is put back after every run; the result speaks of it only when it was not.
TEST_F(RangeWriteTest, TheResultSaysWhenTheM50sEditBufferWasNotPutBack) {
    const std::string not_back = "The M50's edit buffer was not put back. The M50 is not connected.";
    m.write_range({0, 1}, 128);
    job();
    midi::event::RangeWritten done{2, 2, std::nullopt, "", false, false, not_back};
    m.apply(done);
    EXPECT_EQ(m.range_write()->stage, Stage::Written);
    EXPECT_EQ(m.range_write()->result, "Wrote all 2 Programs. " + not_back);
    EXPECT_EQ(m.status_kind(), StatusKind::Error);

    m.end_write();
    m.write_range({0, 1}, 128);
    job();
    auto refused = stopped(0, 2, kProtected);
    refused.edit_buffer = not_back;
    m.apply(refused);
    EXPECT_EQ(m.range_write()->result, std::string("Stopped at B000: ") + kProtected + " Wrote 0 of 2 Programs. " + not_back);
}

TEST_F(RangeWriteTest, AProgramEditedDuringTheWriteStaysUnsaved) {
    edit(1, "Before");
    m.write_range({0, 1}, 0);
    job();
    edit(1, "While writing");
    m.apply(midi::event::RangeWritten{2, 2, std::nullopt, "", false, false, ""});
    EXPECT_TRUE(m.unsaved(1));
    m.undo();  // back to what was written
    EXPECT_FALSE(m.unsaved(1));
}

TEST_F(RangeWriteTest, AFailedBackupWritesNothingUntilTheUserChoosesToWriteWithoutOne) {
    m.write_range({0, 1}, 128);
    job();
    const std::string why = "The M50 did not send B000 for the backup, so nothing was written.";
    m.apply(stopped(0, 2, why, true));
    ASSERT_TRUE(m.range_write());
    EXPECT_EQ(m.range_write()->stage, Stage::BackupFailed);
    EXPECT_EQ(m.range_write()->result, why);
    EXPECT_FALSE(m.range_write()->can_resume());
    m.resume_write();
    EXPECT_TRUE(model::jobs_of(m.take_effects()).empty());

    m.write_without_backup();
    const auto again = job();
    EXPECT_EQ(slots_of(again), (std::vector<std::string>{"B000", "B001"}));
    EXPECT_FALSE(again.keep_backup);
    EXPECT_TRUE(m.range_write()->running());
}

TEST_F(RangeWriteTest, NoBackupFolderIsAFailedBackupWithNothingSent) {
    backups = [] { return common::Expected<fs::path>(common::Error{"HOME is not set."}); };
    m.write(1, 0);
    EXPECT_TRUE(model::jobs_of(m.take_effects()).empty());
    ASSERT_TRUE(m.range_write());
    EXPECT_EQ(m.range_write()->stage, Stage::BackupFailed);
    EXPECT_EQ(m.range_write()->result, "HOME is not set. Nothing was written.");
    EXPECT_EQ(m.status(), m.range_write()->result);
    handle(model::request::WriteChoice{model::request::WriteChoice::Choice::WithoutBackup});
    EXPECT_EQ(slots_of(job()), (std::vector<std::string>{"B000"}));
}

TEST_F(RangeWriteTest, CancelStopsTheRunAndTheRestCanStillBeWritten) {
    m.write_range({0, 1, 2}, 0);
    const auto sent = job();
    ASSERT_TRUE(sent.cancel);
    handle(model::request::WriteChoice{model::request::WriteChoice::Choice::Cancel});
    EXPECT_TRUE(sent.cancel->load());
    m.apply(stopped(1, 3, "Cancelled before A001.", false, true));
    EXPECT_EQ(m.range_write()->stage, Stage::Cancelled);
    EXPECT_EQ(m.range_write()->result, "Cancelled at A001. Wrote 1 of 3 Programs.");
    handle(model::request::WriteChoice{model::request::WriteChoice::Choice::Resume});
    const auto rest = job();
    EXPECT_EQ(slots_of(rest), (std::vector<std::string>{"A001", "A002"}));
    EXPECT_FALSE(rest.cancel->load());  // a fresh flag for the new run
}

TEST_F(RangeWriteTest, ASecondWriteWaitsForTheFirstAndCloseForgetsAnEndedOne) {
    m.write(1, 0);
    job();
    m.write(1, 1);
    EXPECT_TRUE(model::jobs_of(m.take_effects()).empty());
    EXPECT_EQ(m.status(), "A write is under way; wait for it or cancel it first.");
    m.end_write();
    EXPECT_TRUE(m.range_write());  // a run under way stays shown
    m.apply(midi::event::RangeWritten{1, 1, std::nullopt, "", false, false, ""});
    EXPECT_EQ(m.range_write()->result, "Wrote A000 to B000.");
    m.end_write();
    EXPECT_FALSE(m.range_write());
    m.write(1, 1);
    EXPECT_EQ(slots_of(job()), (std::vector<std::string>{"B001"}));
}

}  // namespace
