// "Back up the M50…" against a stand-in worker: the series it asks for, the kinds the M50
// does not answer, a cancel, and the window's own Programs left as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.hpp"
#include "support/dumps.hpp"
#include "support/programs.hpp"
#include "support/read_into.hpp"
#include "sysex/kinds.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kNoReply = "No reply to the request for Drum Kits.";

std::vector<midi::job::RequestMany> series_jobs(harness::Ui& ui) {
    std::vector<midi::job::RequestMany> out;
    for (const midi::Job& job : ui.take_jobs())
        if (const auto* many = std::get_if<midi::job::RequestMany>(&job)) out.push_back(*many);
    return out;
}

std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) files.push_back(entry.path());
    return files;
}

// The dump that answers a request: bytes 7-10 name the kind, the bank and the index.
sysex::Dump answer_to(const sysex::Bytes& request) {
    const sysex::ObjectKind* kind = sysex::object_kind(request.at(7));
    const size_t size = kind && kind->size ? kind->size : 64;
    auto dump = sysex::parse(fixtures::object_dump(request[7], request[8], request[9] * 128u + request[10], size, 3));
    EXPECT_TRUE(dump);
    return dump ? *dump : sysex::Dump{};
}

// A connected window whose A000 holds an edit neither saved nor written, with the backup
// dialog open.
struct Window {
    harness::Ui ui;
    Window() {
        programs::read_into(app().model, 0, programs::program("Mine"));
        app().model.select(app::Selection::stored(0, 0));
        app().model.rename("Mine, edited");
        app().model.end_step();
        app().model.apply(midi::event::Connected{"M50 In", "M50 Out"});
        ui.frame(2);
        ui.take_jobs();
        ui.click("Back up the M50\u2026");
        ui.frame();
    }
    app::App& app() { return ui.app(); }
    // Starts the backup; the job of its first series.
    midi::job::RequestMany start() {
        ui.click("Back up");
        auto jobs = series_jobs(ui);
        EXPECT_EQ(jobs.size(), 1u);
        return jobs.empty() ? midi::job::RequestMany{} : jobs.front();
    }
    // The series ended, the backup with it, and nothing was saved.
    void expect_ended_unsaved(midi::event::BankRead done, const std::string& result) {
        ui.post(std::move(done));
        ui.frame();
        EXPECT_TRUE(series_jobs(ui).empty());
        ASSERT_TRUE(ui.find("whole backup result"));
        EXPECT_EQ(ui.find("whole backup result")->text, result);
        EXPECT_TRUE(files_in(ui.backups()).empty());
        expect_programs_untouched();
    }
    void expect_programs_untouched() {
        EXPECT_EQ(app().model.library().occupied(), 1u);
        ASSERT_TRUE(app().model.program_at(0));
        EXPECT_EQ(app().model.program_at(0)->name(), "Mine, edited");
        EXPECT_TRUE(app().model.unsaved(0));
    }
};

// Each series is answered for its first object only; the Drum Kits not at all.
TEST(WholeBackup, ReadsEveryKindInOrderSkipsOneNotAnsweredAndSavesTheRestAsIncomplete) {
    Window w;
    ASSERT_TRUE(w.ui.find("whole backup estimate"));
    EXPECT_EQ(w.ui.find("whole backup estimate")->text, "3229 objects: about 35 minutes.");
    std::vector<midi::job::RequestMany> jobs{w.start()};
    std::vector<std::string> labels;
    for (int guard = 0; guard < 20 && w.app().whole_backup.running(); ++guard) {
        ASSERT_EQ(jobs.size(), 1u);
        const midi::job::RequestMany job = jobs.front();
        labels.push_back(job.label);
        EXPECT_TRUE(job.cancel);
        const size_t total = job.messages.size();
        w.ui.post(midi::event::BankProgress{job.label, 0, total});
        if (job.label == "Drum Kits") {
            w.ui.post(midi::event::BankRead{0, total, kNoReply, {}});
        } else {
            w.ui.post(midi::event::DumpReceived{answer_to(job.messages.front())});
            w.ui.post(midi::event::BankProgress{job.label, 1, total});
            w.ui.post(midi::event::BankRead{1, total, {}, {}});
        }
        w.ui.frame();
        // While it runs, the M50's answers are the backup's: nothing else asks it.
        EXPECT_EQ(w.ui.is_enabled("Get bank A"), !w.app().whole_backup.running());
        jobs = series_jobs(w.ui);
    }
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(labels, (std::vector<std::string>{"bank A", "bank B", "bank C", "bank D", "bank E",
                                                "Combination bank A", "Combination bank B", "Combination bank C",
                                                "Combination bank D", "Globals", "Drum Kits", "Arpeggio Patterns",
                                                "Drum Track Patterns"}));
    ASSERT_FALSE(w.app().whole_backup.running());
    const auto files = files_in(w.ui.backups());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].filename().string().ends_with(" incomplete backup of the M50.syx")) << files[0];
    const std::string result = "Saved 5 Programs, 4 Combinations, 1 Global, 1 Arpeggio Pattern, 1 Drum Track "
                               "Pattern to " + files[0].string() + ".";
    ASSERT_TRUE(w.ui.find("whole backup result"));
    EXPECT_EQ(w.ui.find("whole backup result")->text, result);
    EXPECT_EQ(w.app().model.status(), result);
    const auto texts = w.ui.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Read 0 of 48 Drum Kits."), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), kNoReply), texts.end());
    EXPECT_TRUE(w.ui.item_exists("Show backups"));

    library::Library saved;
    ASSERT_TRUE(saved.load_file(files[0]));
    EXPECT_EQ(saved.occupied(), 5u);
    EXPECT_EQ(saved.other_counts(), (std::vector<std::string>{"4 Combinations", "1 Global", "1 Arpeggio Pattern",
                                                              "1 Drum Track Pattern"}));
    w.expect_programs_untouched();
}

// The toolbar keeps every button inside the window at its first size, the new one with them.
TEST(WholeBackup, TheToolbarFitsTheFirstWindowSize) {
    harness::Ui ui(harness::Options::with_display(ImVec2(1440, 920)));
    ui.app().model.apply(midi::event::Connected{"M50 In", "M50 Out"});
    ui.frame(2);
    for (const char* button : {"Back up the M50\u2026", "Write\u2026"}) {
        ASSERT_TRUE(ui.find(button)) << button;
        EXPECT_LE(ui.find(button)->max.x, 1440.0f) << button;
    }
}

// Programs the M50 does not answer end the backup, as with patchwell --backup --all.
TEST(WholeBackup, ProgramsNotAnsweredStopItAndNothingIsSaved) {
    Window w;
    w.start();
    w.expect_ended_unsaved(midi::event::BankRead{0, 128, "No reply to the request for bank A.", {}},
                           "Nothing was read; no backup was saved.");
}

// A cancel stops the worker's series and keeps no file: a backup cut short by choice is no backup.
TEST(WholeBackup, CancelStopsTheSeriesAndSavesNothing) {
    Window w;
    const midi::job::RequestMany job = w.start();
    ASSERT_TRUE(job.cancel);
    w.ui.post(midi::event::DumpReceived{answer_to(job.messages.front())});
    w.ui.post(midi::event::BankProgress{"bank A", 1, 128});
    w.ui.frame();
    ASSERT_TRUE(w.ui.find("whole backup reading"));
    EXPECT_EQ(w.ui.find("whole backup reading")->text, "Reading bank A\u2026 1 / 128");
    EXPECT_TRUE(w.ui.find("whole backup progress")->text.starts_with("1 / 3229 objects, "));
    w.ui.click("Cancel");
    EXPECT_TRUE(job.cancel->load());
    w.expect_ended_unsaved(midi::event::BankRead{1, 128, "Cancelled.", {}}, "Cancelled; no backup was saved.");
    w.ui.click("Close");
    EXPECT_FALSE(w.app().whole_backup.open);
}

}  // namespace
