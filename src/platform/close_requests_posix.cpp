#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <thread>

#include "platform/close_requests.hpp"

namespace platform {

// A thread of its own waits for the signals, so nothing unsafe runs inside a signal handler.
struct CloseRequests::Listener {
    sigset_t set;
    std::atomic<bool> finished = false;
    std::thread waiter;

    // As if the signal had never been blocked: the system ends the process.
    [[noreturn]] static void end_now(int signal) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigaction(signal, &action, nullptr);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        raise(signal);
        std::_Exit(128 + signal);
    }
};

CloseRequests::CloseRequests(std::function<void()> wake) : listener_(std::make_unique<Listener>()) {
    Listener& l = *listener_;
    sigemptyset(&l.set);
    sigaddset(&l.set, SIGTERM);
    sigaddset(&l.set, SIGINT);
    sigaddset(&l.set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &l.set, nullptr);  // before any thread starts, so every thread inherits the mask
    l.waiter = std::thread([this, &l, wake = std::move(wake)] {
        int signal = 0;
        sigwait(&l.set, &signal);
        if (l.finished) return;
        if (!frames_running) Listener::end_now(signal);
        received = true;
        wake();
        const auto wait = [&l](std::chrono::nanoseconds span) {
            timespec grace{static_cast<time_t>(span.count() / 1000000000), static_cast<long>(span.count() % 1000000000)};
            return sigtimedwait(&l.set, nullptr, &grace);
        };
        int second = wait(kCloseGrace);
        // A write stopping at a message boundary is waited for longer, never for ever.
        for (auto waited = std::chrono::nanoseconds(kCloseGrace); second <= 0 && !l.finished && finishing &&
                                                                   waited < kFinishGrace;
             waited += kCloseGrace)
            second = wait(kCloseGrace);
        if (l.finished) return;
        Listener::end_now(second > 0 ? second : signal);
    });
}

CloseRequests::~CloseRequests() { stop(); }

void CloseRequests::stop() {
    if (!listener_->waiter.joinable()) return;
    listener_->finished = true;
    pthread_kill(listener_->waiter.native_handle(), SIGTERM);
    listener_->waiter.join();
}

void CloseRequests::save_when_session_ends(std::optional<unsigned long>, std::function<void()>) {}

}  // namespace platform
