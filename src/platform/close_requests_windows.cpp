#include <windows.h>

#include <cstdint>
#include <thread>

#include "platform/close_requests.hpp"

namespace platform {

struct CloseRequests::Listener {
    CloseRequests* owner = nullptr;
    std::function<void()> wake;
    std::atomic<bool> finished = false;
    std::atomic<int> requests = 0;
    // The window's own procedure, and what to save when the session ends under it.
    HWND window = nullptr;
    WNDPROC window_procedure = nullptr;
    std::function<void()> save;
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
    const auto start = std::chrono::steady_clock::now();
    while (!listener->finished) {
        // A write stopping at a message boundary is waited for longer, never for ever.
        const auto grace = listener->owner->finishing ? std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            CloseRequests::kFinishGrace)
                                                      : CloseRequests::kCloseGrace;
        if (std::chrono::steady_clock::now() - start >= grace) ExitProcess(STATUS_CONTROL_C_EXIT);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return TRUE;
}

// A window program hears of logging off and shutting down as these two messages to its
// windows, never through the console handler above.
LRESULT CALLBACK on_window_message(HWND window, UINT message, WPARAM w, LPARAM l) {
    CloseRequests::Listener* listener = active;
    if (!listener || listener->window != window) return DefWindowProcW(window, message, w, l);
    if (message == WM_QUERYENDSESSION) return TRUE;
    if (message == WM_ENDSESSION && w && !listener->finished && listener->owner->frames_running) {
        if (listener->save) listener->save();
        listener->owner->received = true;
        listener->wake();
        return 0;
    }
    return CallWindowProcW(listener->window_procedure, window, message, w, l);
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

void CloseRequests::stop() {
    listener_->finished = true;
    // The window goes back to its own procedure before it is destroyed.
    if (listener_->window && listener_->window_procedure)
        SetWindowLongPtrW(listener_->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listener_->window_procedure));
    listener_->window = nullptr;
}

void CloseRequests::save_when_session_ends(std::optional<unsigned long> window, std::function<void()> save) {
    if (!window || listener_->window) return;
    const HWND handle = reinterpret_cast<HWND>(static_cast<uintptr_t>(*window));
    listener_->save = std::move(save);
    listener_->window = handle;
    listener_->window_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&on_window_message)));
    if (!listener_->window_procedure) listener_->window = nullptr;
}

}  // namespace platform
