#pragma once
// Writing Programs into a range of the M50's slots, after keeping a backup of them.
#include <functional>
#include <string>

#include "midi/job.hpp"
#include "midi/ports.hpp"
#include "midi/worker.hpp"

namespace midi {

// Carries out the job on the worker's thread over its link, posting events::Progress
// while the slots are read for the backup, BackupKept once saved, Writing before each
// Program, and RangeWritten at the end. For each Program: a mode change, the Program as
// a current-object dump, a write request, then the M50's reply; the first refusal, an
// unanswered write or a cancel stops the run. `stop` says when nobody waits any longer.
void write_range(const job::WriteRange& job, Link& link, const std::function<void(Event)>& post,
                 const std::function<bool()>& stop, const WorkerTimings& timings);

}  // namespace midi
