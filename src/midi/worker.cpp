#include "midi/worker.hpp"

#include <pthread.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "midi/answer.hpp"
#include "midi/ports.hpp"
#include "midi/write_range.hpp"
#include "sysex/device.hpp"
#include "sysex/sysex.hpp"

namespace midi {

namespace {

constexpr auto kJobWait = std::chrono::milliseconds(20);
constexpr auto kReplyWait = std::chrono::milliseconds(50);
constexpr char kNotConnected[] = "The M50 is not connected.";
constexpr char kCancelled[] = "Cancelled.";
constexpr int kTries = 3;          // a request and two repeats
constexpr size_t kDeadAfter = 3;   // slots in a row without any answer

std::string no_reply_text(const std::string& label) {
    return "No reply to the request for " + label +
           ". Check that the M50's global MIDI channel matches, and that SysEx is enabled in "
           "Global > MIDI (and that Memory Protect is off for writes).";
}

std::string refused_text(const std::string& label) {
    return "The M50 answered the request for " + label +
           " with something other than a whole Program; nothing was read.";
}

struct Worker {
    Sender<Event> events;
    Wake wake;
    Receiver<Job> jobs;
    WorkerTimings timings;
    WorkerParts parts;
    Link link;
    // Sends that failed once the window was gone, for the closing process to report.
    std::vector<std::string> unreported;
    // The cancel flag of the series of requests under way, when it has one.
    std::shared_ptr<const std::atomic<bool>> series_cancel;

    // No wake once the window has dropped its end: it may be gone by then.
    void post(Event event) {
        if (events.push(std::move(event)) && wake) wake();
    }

    // Nobody is left to see the results, so jobs still queued or under way stop.
    bool abandoned() const { return events.receiver_gone(); }

    bool cancelled() const { return series_cancel && series_cancel->load(); }

    // Posts a dump (parsed here, once) or a result reply; says how a dump stands to
    // the request for `kind` at `asked` when one is `expecting` an answer.
    Answer handle_incoming(const Bytes& message, const std::optional<Asked>& asked, uint8_t kind,
                           bool expecting) {
        if (parts.log) parts.log->record(Direction::In, message);
        std::optional<sysex::Dump> dump = sysex::parse(message);
        if (!dump) {
            if (auto text = sysex::describe_reply(message)) post(event::Reply{*text});
            return Answer::No;
        }
        const Answer answer = expecting ? judge(*dump, kind, asked) : Answer::No;
        post(event::DumpReceived{std::move(*dump)});
        return answer;
    }

    // Posts every message waiting; true when one of them is a dump answering `asked`.
    bool drain_incoming(const std::optional<Asked>& asked = std::nullopt, uint8_t kind = 0) {
        if (!can_receive(link)) return false;
        bool answered = false;
        Bytes message;
        while (link.incoming->try_take(message) == Take::Item)
            answered = handle_incoming(message, asked, kind, asked.has_value()) == Answer::Yes || answered;
        return answered;
    }

    enum class Outcome { Answered, Refused, Unanswered, NotSent };

    // Sends one request and waits for the dump that answers it. Every other dump and
    // reply that arrives meanwhile is posted for the window to file or show, and the
    // wait goes on. `announce` marks the long first wait, which tells the user it has begun.
    Outcome request(const Bytes& message, uint8_t kind, const std::string& label, int timeout_s,
                    bool announce) {
        const auto asked = asked_by(message);
        // What came meanwhile is posted first. A dump of the asked slot among it (a late
        // answer to the previous try, or one the M50 sent unasked) holds what this
        // request asks for; the edit buffer may have changed since, so only a slot counts.
        if (drain_incoming(asked && asked->stored ? asked : std::nullopt, kind)) return Outcome::Answered;
        if (!send(message)) return Outcome::NotSent;
        if (announce) post(event::Progress{"Waiting for " + label + "\u2026"});

        const auto start = std::chrono::steady_clock::now();
        auto timed_out = [&] {
            auto elapsed = std::chrono::steady_clock::now() - start;
            return std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() >= timeout_s;
        };
        if (!can_receive(link) || timed_out()) return Outcome::Unanswered;
        // A dump from the asked place that the library cannot file does not end the wait
        // (the whole answer may still follow), but a wait that only got such dumps failed.
        bool refused = false;
        const auto unanswered = [&] { return refused ? Outcome::Refused : Outcome::Unanswered; };
        for (;;) {
            Bytes incoming;
            switch (link.incoming->take_for(incoming, kReplyWait)) {
                case Take::Item: {
                    const Answer answer = handle_incoming(incoming, asked, kind, true);
                    if (answer == Answer::Yes) return Outcome::Answered;
                    refused = refused || answer == Answer::Refused;
                    break;
                }
                case Take::Empty: break;
                case Take::Closed: return unanswered();
            }
            if (timed_out() || abandoned() || cancelled()) return unanswered();
        }
    }

    bool send(const Bytes& message) {
        if (!send_message(link, message)) return false;
        if (parts.log) parts.log->record(Direction::Out, message);
        return true;
    }

    // A device inside the process when either choice names one, else the MIDI system's ports.
    void run(const job::Connect& job) {
        for (const InProcessPorts& ports : parts.in_process) {
            if (job.input != ports.name && job.output != ports.name) continue;
            close_ports(link);
            auto [replies, incoming] = make_queue<Bytes>();
            link.device = ports.open(std::move(replies));
            link.incoming = std::move(incoming);
            post(event::Connected{ports.name, ports.name});
            return;
        }
        post(connect_ports(link, job.input, job.output));
    }

    void run(const job::Request& job) {
        switch (request(job.message, job.kind, job.label, timings.first_request_s, true)) {
            case Outcome::Answered: break;
            case Outcome::Refused: post(event::Failed{refused_text(job.label)}); break;
            case Outcome::NotSent:
                post(event::Failed{kNotConnected, true});
                [[fallthrough]];
            case Outcome::Unanswered: post(event::Failed{no_reply_text(job.label)}); break;
        }
    }

    // The slot a request of the series asks for, as the user knows it.
    static std::string slot_of(const Bytes& message, const std::string& label, size_t j) {
        auto asked = asked_by(message);
        if (asked && asked->stored && message.size() > 7)
            return sysex::place_of({message[7], asked->bank, size_t{asked->index_high} * 128 + asked->number});
        return "request " + std::to_string(j + 1) + " of " + label;
    }

    // The first request waits long and is sent once: an M50 that does not answer it is
    // silent or set up wrongly. Every later one is sent up to kTries times. Once
    // kDeadAfter slots in a row got no answer at all, the M50 has stopped answering.
    void run(const job::RequestMany& job) {
        const size_t total = job.messages.size();
        size_t read = 0, missed_in_a_row = 0;
        std::string stopped;
        std::vector<std::string> refused;
        auto progress = [&] { post(event::BankProgress{job.label, read, total}); };
        progress();
        series_cancel = job.cancel;
        for (size_t j = 0; j < total && stopped.empty() && !abandoned(); ++j) {
            const bool first = j == 0;
            Outcome outcome = Outcome::Unanswered;
            for (int attempt = 0; attempt < (first ? 1 : kTries) && outcome == Outcome::Unanswered &&
                                  !abandoned() && !cancelled();
                 ++attempt) {
                outcome = request(job.messages[j], job.kind, job.label,
                                  first ? timings.first_request_s : timings.later_request_s, first);
            }
            // A request cut short by the cancel is no sign of a silent M50.
            if (outcome != Outcome::Answered && cancelled()) {
                stopped = kCancelled;
                break;
            }
            switch (outcome) {
                case Outcome::Answered:
                    ++read;
                    missed_in_a_row = 0;
                    progress();
                    break;
                case Outcome::Refused:
                    refused.push_back(slot_of(job.messages[j], job.label, j));
                    missed_in_a_row = 0;
                    break;
                case Outcome::NotSent: stopped = kNotConnected; break;
                case Outcome::Unanswered:
                    if (read == 0) {
                        stopped = no_reply_text(job.label);
                    } else if (++missed_in_a_row == kDeadAfter) {
                        stopped = "The M50 stopped answering at " +
                                  slot_of(job.messages[j + 1 - kDeadAfter], job.label, j + 1 - kDeadAfter) + ".";
                    }
                    break;
            }
        }
        if (stopped.empty() && read < total && cancelled()) stopped = kCancelled;
        series_cancel.reset();
        post(event::BankRead{read, total, stopped, std::move(refused)});
    }

    static std::string not_sent_text(const job::Send& job) {
        return std::to_string(job.messages.size()) + " messages for the M50 were not sent: " + kNotConnected;
    }

    void run(const job::Send& job) {
        for (const auto& message : job.messages) {
            if (!send(message)) {
                if (!events.push(event::Failed{kNotConnected, true}))
                    unreported.push_back(not_sent_text(job));
                else if (wake)
                    wake();
                return;
            }
            if (job.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(job.delay_ms));
        }
        post(event::Sent{job.messages.size()});
    }

    // A message from the M50 within `wait` (zero: one already waiting), logged as it arrives.
    Take receive(Bytes& message, std::chrono::milliseconds wait) {
        if (!can_receive(link)) return Take::Closed;
        const Take took = wait.count() > 0 ? link.incoming->take_for(message, wait) : link.incoming->try_take(message);
        if (took == Take::Item && parts.log) parts.log->record(Direction::In, message);
        return took;
    }

    void run(const job::WriteRange& job) {
        const Wire wire{[this](const Bytes& message) { return send(message); },
                        [this](Bytes& message, std::chrono::milliseconds wait) { return receive(message, wait); }};
        write_range(job, wire, [this](Event event) { post(std::move(event)); }, [this] { return abandoned(); },
                    timings);
    }

    // The window is gone: the Sends it queued still go out (a Write must not be cut
    // between its messages); requests are dropped, as nobody would see their answers.
    void finish_sends() {
        Job job;
        while (jobs.try_take(job) == Take::Item)
            if (const auto* send = std::get_if<job::Send>(&job)) run(*send);
    }

    void stop() {
        // Refused first, so a Send pushed while the queue drains is reported to its sender
        // as not queued instead of being dropped unseen.
        jobs.refuse_more();
        finish_sends();
        close_ports(link);
        if (parts.end) parts.end->finish(std::move(unreported));
    }

    void loop() {
        for (;;) {
            Job job;
            if (abandoned()) return stop();
            switch (jobs.take_for(job, kJobWait)) {
                case Take::Item: std::visit([&](const auto& j) { run(j); }, job); break;
                case Take::Empty: break;
                case Take::Closed: return stop();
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

void WorkerEnd::finish(std::vector<std::string> failures) {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        failures_ = std::move(failures);
    }
    ended_.notify_all();
}

bool WorkerEnd::wait_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, limit, [&] { return finished_; });
}

std::vector<std::string> WorkerEnd::failures() {
    std::lock_guard lock(mutex_);
    return failures_;
}

std::pair<Sender<Job>, Receiver<Event>> spawn_worker(Wake wake, WorkerTimings timings, WorkerParts parts) {
    auto [job_sender, job_receiver] = make_queue<Job>();
    auto [event_sender, event_receiver] = make_queue<Event>();
    try {
        std::thread([worker = Worker{std::move(event_sender), std::move(wake), std::move(job_receiver),
                                     timings, std::move(parts), Link{}, {}, {}}]() mutable {
            name_this_thread();
            worker.loop();
        }).detach();
    } catch (const std::system_error&) {
        throw std::runtime_error("midi thread");
    }
    return {std::move(job_sender), std::move(event_receiver)};
}

}  // namespace midi
