// A whole backup of the demo instrument, read series by series as "Back up the M50…" and
// patchwell --backup --all read it, through the worker and the in-process device.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "instrument/demo.hpp"
#include "instrument/device.hpp"
#include "midi/worker.hpp"
#include "model/backup_run.hpp"

namespace {

using namespace std::chrono_literals;

TEST(DemoBackup, AWholeBackupReadsEveryObjectOfEveryKindAtTheLengthsExpected) {
    // The demo without its pause before each answer, so that 3,229 answers take no time.
    virtual_m50::Instrument demo = virtual_m50::demo_instrument();
    demo.options.latency_ms = 0;
    const midi::InProcessPorts ports{"Demo", [demo](midi::Sender<midi::Bytes> replies) {
                                         return virtual_m50::open_device(demo, std::move(replies));
                                     }};
    auto [jobs, events] = midi::spawn_worker({}, midi::WorkerTimings{2, 1, 5}, midi::WorkerParts{{}, {ports}, {}});
    jobs.push(midi::job::Connect{ports.name, ports.name});
    midi::Event event;
    ASSERT_EQ(events.take_for(event, 60s), midi::Take::Item);
    ASSERT_TRUE(std::holds_alternative<midi::event::Connected>(event));

    // On channel 7: the demo answers whichever channel asks.
    model::BackupRun run(model::BackupScope{6, std::nullopt, true});
    std::vector<std::string> said;
    std::map<uint8_t, std::set<size_t>> lengths;
    jobs.push(run.job());
    while (!run.over()) {
        ASSERT_EQ(events.take_for(event, 60s), midi::Take::Item) << "the worker went quiet";
        if (auto* dump = std::get_if<midi::event::DumpReceived>(&event)) {
            lengths[dump->dump.kind].insert(dump->dump.data.size());
            run.file(std::move(dump->dump));
        } else if (auto* done = std::get_if<midi::event::BankRead>(&event)) {
            for (std::string& line : run.series_ended(*done)) said.push_back(std::move(line));
            if (!run.over()) jobs.push(run.job());
        }
    }
    // Closing the job queue ends the worker; its last events are let go.
    jobs = midi::Sender<midi::Job>();
    while (events.take_for(event, 60s) == midi::Take::Item) {
    }

    // Complete: every object asked for was kept, as the window's result counts it.
    EXPECT_EQ(run.saved(), run.wanted());
    EXPECT_EQ(run.wanted(), 3229u);
    EXPECT_EQ(run.saved_text(), "640 Programs, 512 Combinations, 1 Global, 48 Drum Kits, 1028 Arpeggio Patterns, "
                                "1000 Drum Track Patterns");
    for (const std::string& line : said) EXPECT_TRUE(line.starts_with("Read ")) << line;
    // Each kind at one length: the map's where it gives one, the demo's own elsewhere.
    for (const sysex::ObjectKind& kind : sysex::kObjectKinds) {
        SCOPED_TRACE(std::string(kind.name));
        EXPECT_EQ(lengths[kind.kind], (std::set<size_t>{virtual_m50::virtual_size(kind)}));
    }
}

}  // namespace
