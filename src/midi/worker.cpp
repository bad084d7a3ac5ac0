#include "midi/worker.hpp"

#include <pthread.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "midi/ports.hpp"
#include "sysex/device.hpp"
#include "sysex/sysex.hpp"

namespace midi {

namespace {

constexpr auto kJobWait = std::chrono::milliseconds(20);
constexpr auto kReplyWait = std::chrono::milliseconds(50);
constexpr char kNotConnected[] = "The M50 is not connected.";

std::string no_reply_text(const std::string& label) {
    return "No reply to the request for " + label +
           ". Check that the M50's global MIDI channel matches, and that SysEx is enabled in "
           "Global > MIDI (and that Memory Protect is off for writes).";
}

struct Worker {
    Sender<Event> events;
    Wake wake;
    Receiver<Job> jobs;
    WorkerTimings timings;
    Link link;

    // No wake once the window has dropped its end: it may be gone by then.
    void post(Event event) {
        if (events.push(std::move(event)) && wake) wake();
    }

    // Nobody is left to see the results, so jobs still queued or under way stop.
    bool abandoned() const { return events.receiver_gone(); }

    void handle_incoming(const Bytes& message) {
        if (sysex::parse(message)) {
            post(event::DumpReceived{message});
        } else if (auto text = sysex::describe_reply(message)) {
            post(event::Reply{*text});
        }
    }

    void drain_incoming() {
        if (!link.input || !link.incoming) return;
        Bytes message;
        while (link.incoming->try_take(message) == Take::Item) handle_incoming(message);
    }

    // `announce` marks the long first wait, which tells the user it has begun.
    bool request(const Bytes& message, uint8_t kind, const std::string& label, int timeout_s,
                 bool announce) {
        drain_incoming();
        if (!send_message(link, message)) {
            post(event::Failed{kNotConnected});
            return false;
        }
        if (announce) post(event::Progress{"Waiting for " + label + "\u2026"});

        const auto start = std::chrono::steady_clock::now();
        auto timed_out = [&] {
            auto elapsed = std::chrono::steady_clock::now() - start;
            return std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() >= timeout_s;
        };
        if (!link.input || !link.incoming || timed_out()) return false;
        for (;;) {
            Bytes incoming;
            switch (link.incoming->take_for(incoming, kReplyWait)) {
                case Take::Item: {
                    auto dump = sysex::parse(incoming);
                    handle_incoming(incoming);
                    if (dump && dump->kind == kind) return true;
                    break;
                }
                case Take::Empty: break;
                case Take::Closed: return false;
            }
            if (timed_out() || abandoned()) return false;
        }
    }

    void run(const job::Connect& job) { post(connect_ports(link, job.input, job.output)); }

    void run(const job::Request& job) {
        if (!request(job.message, job.kind, job.label, timings.first_request_s, true))
            post(event::Failed{no_reply_text(job.label)});
    }

    void run(const job::RequestMany& job) {
        const size_t total = job.messages.size();
        size_t read = 0;
        for (size_t j = 0; j < total && !abandoned(); ++j) {
            post(event::Progress{"Reading " + job.label + "\u2026 " + std::to_string(j + 1) + " / " +
                                 std::to_string(total)});
            const bool first = j == 0;
            const int timeout = first ? timings.first_request_s : timings.later_request_s;
            if (request(job.messages[j], job.kind, job.label, timeout, first)) {
                ++read;
            } else if (read == 0) {
                break;
            }
        }
        post(event::BankRead{read, total});
    }

    void run(const job::Send& job) {
        for (const auto& message : job.messages) {
            if (!send_message(link, message)) {
                post(event::Failed{kNotConnected});
                return;
            }
            if (job.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(job.delay_ms));
        }
        post(event::Sent{job.messages.size()});
    }

    void loop() {
        for (;;) {
            Job job;
            if (abandoned()) {
                close_ports(link);
                return;
            }
            switch (jobs.take_for(job, kJobWait)) {
                case Take::Item: std::visit([&](const auto& j) { run(j); }, job); break;
                case Take::Empty: break;
                case Take::Closed: close_ports(link); return;
            }
            drain_incoming();
        }
    }
};

void name_this_thread() {
#if defined(__APPLE__)
    pthread_setname_np("m50-midi");
#elif defined(__linux__)
    pthread_setname_np(pthread_self(), "m50-midi");
#endif
}

}  // namespace

std::pair<Sender<Job>, Receiver<Event>> spawn_worker(Wake wake, WorkerTimings timings) {
    auto [job_sender, job_receiver] = make_queue<Job>();
    auto [event_sender, event_receiver] = make_queue<Event>();
    try {
        std::thread([worker = Worker{std::move(event_sender), std::move(wake), std::move(job_receiver),
                                     timings, Link{}}]() mutable {
            name_this_thread();
            worker.loop();
        }).detach();
    } catch (const std::system_error&) {
        throw std::runtime_error("midi thread");
    }
    return {std::move(job_sender), std::move(event_receiver)};
}

}  // namespace midi
