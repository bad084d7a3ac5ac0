#pragma once
// The MIDI worker thread: carries out jobs against the M50 and reports events.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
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

using Wake = std::function<void()>;

// When the worker has ended: its last job done and its ports closed. Once the window
// is gone, the Sends still queued (a Write clicked just before closing) are carried
// out; what failed among them is kept here for the closing process to report.
class WorkerEnd {
public:
    void finish(std::vector<std::string> failures);
    // False when the worker was still busy after `limit`.
    bool wait_for(std::chrono::milliseconds limit);
    std::vector<std::string> failures();

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
    std::vector<std::string> failures_;
};

// What the worker has beside the MIDI systems.
struct WorkerParts {
    std::shared_ptr<MidiLog> log;            // every message in and out, when set
    std::vector<InProcessPorts> in_process;  // connected by their name as input or output
    std::shared_ptr<WorkerEnd> end;          // told when the thread is done, when set
};

// Starts the "m50-midi" thread; returns the job queue's sending end and the
// event queue's receiving end. Timings other than the defaults are for tests.
std::pair<Sender<Job>, Receiver<Event>> spawn_worker(Wake wake, WorkerTimings timings = {}, WorkerParts parts = {});

}  // namespace midi
