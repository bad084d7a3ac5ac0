#pragma once
// A write of Programs into a range of the M50's slots, as the Write dialog shows it:
// what goes where, how far the run has got, and how it ended.
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "midi/job.hpp"

namespace model {

struct RangeWrite {
    enum class Stage {
        Running,       // a run is under way
        Written,       // every Program was written and accepted
        Stopped,       // the M50 refused one, did not answer, or went away
        Cancelled,     // the user stopped the run
        BackupFailed,  // the target slots could not be kept, so nothing was written
    };

    // The library slots the Programs come from, and the Programs as they were taken,
    // with the slot each goes to: the same order.
    std::vector<size_t> sources;
    std::vector<midi::job::Placement> targets;
    // How many of them, at the end, joined the run, each written to its own slot: first
    // those of the run's kind, then the others (Model::joining_write).
    size_t joined = 0;
    Stage stage = Stage::Running;
    // Where the current run began among `targets`; a Resume begins at `stopped_at`.
    size_t run_from = 0;
    std::optional<size_t> stopped_at;
    // Programs written and accepted over every run.
    size_t written = 0;
    // "Writing j of n" of the current run; zero before its first Program.
    size_t j = 0;
    size_t n = 0;
    // The result, or why the run stopped (the M50's sentence when it refused).
    std::string result;
    // Where the backup of the target slots went, once kept.
    std::string backup;
    // Set to stop the run before its next Program.
    std::shared_ptr<std::atomic<bool>> cancel;
    // The M50's edit buffers as the first run found them: every later run (a Resume) puts
    // these back, not what the M50 held when it began.
    std::vector<midi::job::EditBuffer> edit_buffers;

    bool running() const { return stage == Stage::Running; }
    // After a stop or a cancel the rest can still be written.
    bool can_resume() const { return (stage == Stage::Stopped || stage == Stage::Cancelled) && stopped_at; }
};

// Where each of these sources goes in a write from `start`: one after the other, or with
// the gaps between them kept. No start: each to its own slot.
std::vector<size_t> range_targets(const std::vector<size_t>& sources, std::optional<size_t> start, bool keep_gaps);

// Why `count` Programs cannot go to consecutive slots from `start` on: they would run past
// the M50's last slot. Nothing when they fit.
std::optional<std::string> range_refusal(size_t count, size_t start);

}  // namespace model
