#pragma once
// The MIDI worker thread: carries out jobs against the M50 and reports events.
#include <chrono>
#include <functional>
#include <utility>

#include "midi/job.hpp"
#include "midi/queue.hpp"

namespace midi {

struct WorkerTimings {
    int first_request_s = 45;  // also the single-request wait
    int later_request_s = 6;
    int write_pause_ms = 60;  // sysex::kWritePauseMs
};

using Wake = std::function<void()>;

// Starts the "m50-midi" thread; returns the job queue's sending end and the
// event queue's receiving end. Timings other than the defaults are for tests.
std::pair<Sender<Job>, Receiver<Event>> spawn_worker(Wake wake, WorkerTimings timings = {});

}  // namespace midi
