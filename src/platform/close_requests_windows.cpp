#include <windows.h>

#include <thread>

#include "platform/close_requests.hpp"

namespace platform {

struct CloseRequests::Listener {
    CloseRequests* owner = nullptr;
    std::function<void()> wake;
    std::atomic<bool> finished = false;
    std::atomic<int> requests = 0;
};

namespace {

std::atomic<CloseRequests::Listener*> active = nullptr;

// Windows calls this on a thread of its own. For the console closing, logging off and
// shutting down it ends the process once this returns, so this waits for the clean end.
BOOL WINAPI on_request(DWORD) {
    CloseRequests::Listener* listener = active;
    if (!listener || listener->finished) return FALSE;
    if (!listener->owner->frames_running || listener->requests++ > 0) ExitProcess(STATUS_CONTROL_C_EXIT);
    listener->owner->received = true;
    listener->wake();
    const auto deadline = std::chrono::steady_clock::now() + CloseRequests::kCloseGrace;
    while (!listener->finished) {
        if (std::chrono::steady_clock::now() >= deadline) ExitProcess(STATUS_CONTROL_C_EXIT);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return TRUE;
}

}  // namespace

CloseRequests::CloseRequests(std::function<void()> wake) : listener_(std::make_unique<Listener>()) {
    listener_->owner = this;
    listener_->wake = std::move(wake);
    active = listener_.get();
    SetConsoleCtrlHandler(on_request, TRUE);
}

CloseRequests::~CloseRequests() {
    stop();
    SetConsoleCtrlHandler(on_request, FALSE);
    active = nullptr;
}

void CloseRequests::stop() { listener_->finished = true; }

}  // namespace platform
