#pragma once
// Writing objects of one kind into their places in the M50's memory (a range of Program
// slots, every Drum Kit, …), after keeping a backup of what they replace.
#include <chrono>
#include <functional>
#include <string>

#include "midi/job.hpp"
#include "midi/queue.hpp"
#include "midi/worker.hpp"

namespace midi {

// How a range write reaches the M50: the worker's own sending and receiving, which
// keep the MIDI log, so the run shows there like every other message.
struct Wire {
    // False when the message could not go out (no M50 connected).
    std::function<bool(const Bytes& message)> send;
    // The next message from the M50 within `wait` (zero: only one already waiting);
    // Take::Closed when none can come.
    std::function<Take(Bytes& message, std::chrono::milliseconds wait)> receive;
};

// Carries out the job on the worker's thread over its wire, posting events::Progress
// while the places are read for the backup, BackupKept once saved, Writing before each
// object, and RangeWritten at the end. First a mode change and a request for the M50's
// edit buffer of each kind written (the joined kind's too), kept for the end. For each object: a mode change, the object as a
// current-object dump, then a request for the edit buffer, whose data must be the bytes
// sent (the dump is sent again, up to three times, until it is), then a write request
// and the M50's reply. The first refusal, an unconfirmed dump, an unanswered write or a
// cancel stops the run. However it ends, the edit buffers read first are then placed back
// the same way, the first kind's last. For a kind `put_back` gives, that edit buffer goes
// back instead, and the M50's own is read only for the backup. `stop` says when nobody
// waits any longer.
void write_range(const job::WriteRange& job, const Wire& wire, const std::function<void(Event)>& post,
                 const std::function<bool()>& stop, const WorkerTimings& timings);

}  // namespace midi
