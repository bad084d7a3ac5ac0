#pragma once
// The MIDI worker thread: carries out jobs against the M50 and reports events.
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "midi/in_process.hpp"
#include "midi/job.hpp"
#include "midi/log.hpp"
#include "midi/queue.hpp"

namespace midi {

struct WorkerTimings {
    int first_request_s = 45;  // also the single-request wait
    int later_request_s = 6;
    int write_pause_ms = 60;  // sysex::kWritePauseMs
};

// What the worker has beside the MIDI systems.
struct WorkerParts {
    std::shared_ptr<MidiLog> log;            // every message in and out, when set
    std::vector<InProcessPorts> in_process;  // connected by their name as input or output
};

using Wake = std::function<void()>;

// Starts the "m50-midi" thread; returns the job queue's sending end and the
// event queue's receiving end. Timings other than the defaults are for tests.
std::pair<Sender<Job>, Receiver<Event>> spawn_worker(Wake wake, WorkerTimings timings = {}, WorkerParts parts = {});

}  // namespace midi
