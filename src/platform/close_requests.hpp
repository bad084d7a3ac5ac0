#pragma once
// Requests from outside to end the window program, taken as its close button: SIGTERM,
// SIGINT and SIGHUP on POSIX (close_requests_posix.cpp); Ctrl+C, Ctrl+Break, the console
// closing, logging off and shutting down on Windows (close_requests_windows.cpp). While the
// frame loop runs, a request sets `received` and wakes the loop, which ends and saves the
// settings. Outside the frame loop, at a second request, or when the close takes longer
// than kCloseGrace (a frame held by a dialog, say), the process ends at once without saving.
// While `finishing` is set (a write to the M50 stopping at its next message boundary; the
// loop saved the settings first) the wait is kFinishGrace instead: bounded all the same.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class CloseRequests {
public:
    static constexpr auto kCloseGrace = std::chrono::milliseconds(1500);
    // One object's write with every retry (three sends and a reply, 6 s each) and the edit
    // buffer put back after it.
    static constexpr auto kFinishGrace = std::chrono::seconds(45);

    // Listens from now on; made before any other thread starts. `wake` wakes the frame
    // loop from another thread.
    explicit CloseRequests(std::function<void()> wake);
    ~CloseRequests();
    CloseRequests(const CloseRequests&) = delete;
    CloseRequests& operator=(const CloseRequests&) = delete;

    // The frame loop and everything after it are done: a request now ends nothing.
    void stop();

    // Logging off or shutting down with the window open. Windows tells the window, not the
    // console, and may end the process as soon as the window has answered, so `save` runs
    // then and there, on the window's thread, and the frame loop is asked to end as for any
    // other request. POSIX systems send SIGTERM instead, taken as above, so there this
    // does nothing.
    void save_when_session_ends(std::optional<unsigned long> window, std::function<void()> save);

    std::atomic<bool> frames_running = false;
    std::atomic<bool> received = false;
    std::atomic<bool> finishing = false;

    struct Listener;  // each system's own

private:
    std::unique_ptr<Listener> listener_;
};

}  // namespace platform
