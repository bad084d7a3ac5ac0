#include "midi/write_range.hpp"

#include <chrono>
#include <thread>

#include "midi/answer.hpp"
#include "sysex/device.hpp"
#include "sysex/m50.hpp"

namespace midi {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr int kTries = 3;  // a backup read and two repeats, as for a bank read
constexpr char kNotConnected[] = "The M50 is not connected.";

std::string slot_of(const job::Placement& program) { return sysex::slot_name(program.bank, program.number); }

struct RangeWrite {
    const job::WriteRange& job;
    const Wire& wire;
    const std::function<void(Event)>& post;
    const std::function<bool()>& stop;
    const WorkerTimings& timings;

    bool cancelled() const { return job.cancel && job.cancel->load(); }

    // The next message from the M50 before `deadline`; nothing once it passed or the input closed.
    std::optional<Bytes> next_before(Clock::time_point deadline) {
        for (;;) {
            Bytes message;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            switch (wire.receive(message, std::min(left, std::chrono::milliseconds(kPoll)))) {
                case Take::Item: return message;
                case Take::Empty:
                    if (stop()) return std::nullopt;
                    break;
                case Take::Closed: return std::nullopt;
            }
        }
    }

    // What arrived unasked before a request belongs to nobody here; a dump of the slot
    // asked for among it is a late answer to an earlier try and is taken.
    std::optional<Bytes> discard_waiting(const std::optional<Asked>& asked = std::nullopt) {
        std::optional<Bytes> answer;
        Bytes message;
        while (wire.receive(message, std::chrono::milliseconds(0)) == Take::Item) {
            if (!asked || answer) continue;
            if (auto dump = sysex::parse(message); dump && answers(*dump, sysex::kProgramKind, asked))
                answer = std::move(message);
        }
        return answer;
    }

    // The dump of one slot as the M50 sent it; nothing when it did not answer in time.
    std::optional<Bytes> read_slot(const job::Placement& program, int wait_s, bool& sent) {
        const Bytes request = sysex::request_stored(job.channel, sysex::kProgramKind, program.bank, program.number);
        const auto asked = asked_by(request);
        if (auto late = discard_waiting(asked)) return late;
        sent = wire.send(request);
        if (!sent) return std::nullopt;
        const auto deadline = Clock::now() + std::chrono::seconds(wait_s);
        while (auto message = next_before(deadline))
            if (auto dump = sysex::parse(*message); dump && answers(*dump, sysex::kProgramKind, asked))
                return message;
        return std::nullopt;
    }

    // Reads every target slot and saves them; the reason when nothing may be written.
    std::optional<std::string> keep_backup() {
        const size_t total = job.programs.size();
        const std::string range = slot_of(job.programs.front()) +
                                  (total > 1 ? "-" + slot_of(job.programs.back()) : std::string());
        const auto progress = [&](size_t read) {
            post(event::Progress{"Keeping a backup of " + range + "\u2026 " + std::to_string(read) + " / " +
                                 std::to_string(total)});
        };
        progress(0);
        Bytes dumps;
        for (size_t j = 0; j < total; ++j) {
            if (cancelled() || stop()) return "Cancelled; nothing was written.";
            // As in a bank read: the first request waits long, once; later ones are repeated.
            const bool first = j == 0;
            std::optional<Bytes> dump;
            bool sent = true;
            for (int attempt = 0; attempt < (first ? 1 : kTries) && !dump && sent && !stop(); ++attempt)
                dump = read_slot(job.programs[j], first ? timings.first_request_s : timings.later_request_s, sent);
            if (!dump) {
                if (!sent) return std::string(kNotConnected) + " Nothing was written.";
                return "The M50 did not send " + slot_of(job.programs[j]) +
                       " for the backup, so nothing was written. Check that its global MIDI channel matches "
                       "and that SysEx is enabled in Global > MIDI.";
            }
            dumps.insert(dumps.end(), dump->begin(), dump->end());
            progress(j + 1);
        }
        auto saved = job.keep_backup(dumps);
        if (!saved) return saved.error() + " Nothing was written.";
        post(event::BackupKept{*saved});
        return std::nullopt;
    }

    void pause() const { std::this_thread::sleep_for(std::chrono::milliseconds(timings.write_pause_ms)); }

    // Writes one Program; why not when the M50 did not take it.
    std::optional<std::string> write(const job::Placement& program) {
        discard_waiting();
        if (!wire.send(sysex::mode_change(job.channel, sysex::kProgramMode))) return kNotConnected;
        pause();
        if (!wire.send(sysex::edit_buffer_dump(job.channel, program.data, program.extra))) return kNotConnected;
        pause();
        // A refusal of the dump itself comes before the write request is sent.
        Bytes message;
        while (wire.receive(message, std::chrono::milliseconds(0)) == Take::Item)
            if (auto code = sysex::reply_code(message); code && *code != 0) return sysex::describe_reply(message);
        if (!wire.send(sysex::write_request(job.channel, sysex::kProgramKind, program.bank, program.number)))
            return kNotConnected;
        const auto deadline = Clock::now() + std::chrono::seconds(timings.later_request_s);
        while (auto message = next_before(deadline)) {
            const auto code = sysex::reply_code(*message);
            if (!code) continue;
            if (*code == 0) return std::nullopt;
            return sysex::describe_reply(*message);
        }
        return "No reply to the write to " + slot_of(program) +
               ". Check that the M50's global MIDI channel matches, and that SysEx is enabled in Global > MIDI.";
    }

    void run() {
        event::RangeWritten result;
        result.total = job.programs.size();
        if (job.programs.empty()) {
            post(result);
            return;
        }
        if (job.keep_backup) {
            if (auto failed = keep_backup()) {
                result.stopped_at = 0;
                result.stopped = *failed;
                result.cancelled = cancelled();
                result.backup_failed = !result.cancelled;
                post(result);
                return;
            }
        }
        for (size_t j = 0; j < result.total; ++j) {
            if (cancelled() || stop()) {
                result.stopped_at = j;
                result.cancelled = true;
                result.stopped = "Cancelled before " + slot_of(job.programs[j]) + ".";
                break;
            }
            post(event::Writing{j + 1, result.total});
            if (auto refused = write(job.programs[j])) {
                result.stopped_at = j;
                result.stopped = *refused;
                break;
            }
            ++result.written;
        }
        post(result);
    }
};

}  // namespace

void write_range(const job::WriteRange& job, const Wire& wire, const std::function<void(Event)>& post,
                 const std::function<bool()>& stop, const WorkerTimings& timings) {
    RangeWrite{job, wire, post, stop, timings}.run();
}

}  // namespace midi
