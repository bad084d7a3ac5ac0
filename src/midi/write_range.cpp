#include "midi/write_range.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/hex.hpp"
#include "midi/answer.hpp"
#include "sysex/device.hpp"
#include "sysex/m50.hpp"

namespace midi {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr int kTries = 3;  // a request and two repeats, as for a bank read
constexpr char kNotConnected[] = "The M50 is not connected.";
constexpr char kCheckSetup[] =
    "Check that its global MIDI channel matches and that SysEx is enabled in Global > MIDI.";

// How the edit buffer the M50 sent back differs from what was sent, for the user.
std::string difference(const Bytes& sent, const Bytes& held) {
    if (held.size() != sent.size())
        return "held " + std::to_string(held.size()) + " bytes instead of " + std::to_string(sent.size());
    size_t at = 0;
    while (at < sent.size() && sent[at] == held[at]) ++at;
    return "held other bytes (the first at data byte " + std::to_string(at) + ": " + common::hex_byte(held[at]) +
           " instead of " + common::hex_byte(sent[at]) + ")";
}

// One object of the job with the kind it is written as.
struct Item {
    const job::Placement* object = nullptr;
    uint8_t kind = 0;
    uint8_t mode = 0;
};

struct RangeWrite {
    const job::WriteRange& job;
    const Wire& wire;
    const std::function<void(Event)>& post;
    const std::function<bool()>& stop;
    const WorkerTimings& timings;
    std::vector<Item> items;
    // The kind being read or written now, and the mode in which the M50 takes it.
    uint8_t kind = 0;
    uint8_t mode = 0;

    bool cancelled() const { return job.cancel && job.cancel->load(); }

    void use(uint8_t next_kind, uint8_t next_mode) {
        kind = next_kind;
        mode = next_mode;
    }

    // "A005", "Combination B010", "Drum Kit 07": the object's place as the user knows it.
    static std::string slot_of(const Item& item) {
        return sysex::place_of({item.kind, item.object->bank, item.object->number});
    }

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
    // asked for among it is a late answer to an earlier try and is taken. The edit
    // buffer may have changed since, so a late dump of it never counts.
    std::optional<Bytes> discard_waiting(const std::optional<Asked>& asked = std::nullopt) {
        std::optional<Bytes> answer;
        Bytes message;
        while (wire.receive(message, std::chrono::milliseconds(0)) == Take::Item) {
            if (!asked || !asked->stored || answer) continue;
            if (auto dump = sysex::parse(message); dump && answers(*dump, kind, asked)) answer = std::move(message);
        }
        return answer;
    }

    // The dump answering one request, as the M50 sent it; nothing when it did not answer in time.
    std::optional<Bytes> ask(const Bytes& request, int wait_s, bool& sent) {
        const auto asked = asked_by(request);
        if (auto late = discard_waiting(asked)) return late;
        sent = wire.send(request);
        if (!sent) return std::nullopt;
        const auto deadline = Clock::now() + std::chrono::seconds(wait_s);
        while (auto message = next_before(deadline))
            if (auto dump = sysex::parse(*message); dump && answers(*dump, kind, asked)) return message;
        return std::nullopt;
    }

    // Sent up to kTries times, as every request of a bank read after its first: one lost
    // answer costs one short wait, never the run.
    std::optional<Bytes> read(const Bytes& request, bool& sent) {
        std::optional<Bytes> dump;
        for (int attempt = 0; attempt < kTries && !dump && sent && !stop(); ++attempt)
            dump = ask(request, timings.later_request_s, sent);
        return dump;
    }

    Bytes request_edit_buffer() const { return sysex::request_current(job.channel, kind); }

    void pause() const { std::this_thread::sleep_for(std::chrono::milliseconds(timings.write_pause_ms)); }

    // The M50 in the mode in which it takes the kind into its edit buffer.
    bool enter_mode() {
        if (!wire.send(sysex::mode_change(job.channel, mode))) return false;
        pause();
        return true;
    }

    // Reads every target slot and saves them with the edit buffer after them; the reason
    // when nothing may be written.
    std::optional<std::string> keep_backup(const std::vector<job::EditBuffer>& edit_buffers) {
        const size_t total = items.size();
        const size_t first = job.programs.size();
        std::string range = slot_of(items.front()) + (first > 1 ? "-" + slot_of(items[first - 1]) : std::string());
        if (const auto* joined = sysex::object_kind(job.joined_kind); joined && !job.joined.empty())
            range += " and " + sysex::count_of(job.joined.size(), *joined);
        const auto progress = [&](size_t read) {
            post(event::Progress{"Keeping a backup of " + range + "\u2026 " + std::to_string(read) + " / " +
                                 std::to_string(total)});
        };
        progress(0);
        Bytes dumps;
        for (size_t j = 0; j < total; ++j) {
            if (cancelled() || stop()) return "Cancelled; nothing was written.";
            const Item& item = items[j];
            use(item.kind, item.mode);
            bool sent = true;
            auto dump = read(sysex::request_stored(job.channel, kind, item.object->bank, item.object->number), sent);
            if (!dump) {
                if (!sent) return std::string(kNotConnected) + " Nothing was written.";
                return "The M50 did not send " + slot_of(item) + " for the backup, so nothing was written. " +
                       kCheckSetup;
            }
            dumps.insert(dumps.end(), dump->begin(), dump->end());
            progress(j + 1);
        }
        for (const auto& kept : edit_buffers) dumps.insert(dumps.end(), kept.dump.begin(), kept.dump.end());
        auto saved = job.keep_backup(dumps);
        if (!saved) return saved.error() + " Nothing was written.";
        post(event::BackupKept{*saved});
        return std::nullopt;
    }

    // A refusal the M50 sent of its own accord (of a dump) since the last look.
    std::optional<std::string> refusal_waiting() {
        Bytes message;
        while (wire.receive(message, std::chrono::milliseconds(0)) == Take::Item)
            if (auto code = sysex::reply_code(message); code && *code != 0) return sysex::describe_reply(message);
        return std::nullopt;
    }

    // Sends `data` as the edit buffer and asks for it back until the M50 holds exactly
    // those bytes; a sentence beginning with `failing` when it still does not after kTries
    // sends. The data bytes are compared, not the dump's header byte after the kind.
    std::optional<std::string> place(const Bytes& data, uint8_t extra, const std::string& failing) {
        const Bytes dump = sysex::Dump{data, false, 0, 0, kind, extra}.to_message(job.channel);
        std::string wrong;
        for (int attempt = 0; attempt < kTries && (attempt == 0 || !stop()); ++attempt) {
            if (!wire.send(dump)) return failing + ". " + kNotConnected;
            pause();
            if (auto refused = refusal_waiting()) return failing + ". " + *refused;
            bool sent = true;
            auto answer = ask(request_edit_buffer(), timings.later_request_s, sent);
            if (!sent) return failing + ". " + kNotConnected;
            if (!answer) {
                wrong = "the M50 still did not send its edit buffer back to confirm it";
                continue;
            }
            const Bytes held = sysex::parse(*answer)->data;
            if (held == data) return std::nullopt;
            wrong = "the M50's edit buffer still " + difference(data, held);
        }
        return failing + ": after " + std::to_string(kTries) + " tries " + wrong + ".";
    }

    // Writes one object, once the M50 holds it; why not when it did not take it.
    std::optional<std::string> write(const Item& item) {
        const job::Placement& program = *item.object;
        use(item.kind, item.mode);
        discard_waiting();
        if (!enter_mode()) return kNotConnected;
        if (auto failed = place(program.data, program.extra, slot_of(item) + " was not written")) return failed;
        if (!wire.send(sysex::write_request(job.channel, kind, program.bank, program.number)))
            return kNotConnected;
        const auto deadline = Clock::now() + std::chrono::seconds(timings.later_request_s);
        while (auto message = next_before(deadline)) {
            const auto code = sysex::reply_code(*message);
            if (!code) continue;
            if (*code == 0) return std::nullopt;
            return sysex::describe_reply(*message);
        }
        return "No reply to the write to " + slot_of(item) + ". " + std::string(kCheckSetup);
    }

    // The M50's edit buffer as it sent it, before anything is written; the reason when
    // the run must not go on (always when a backup is wanted), or a note why the edit
    // buffer will not be put back.
    struct EditBuffer {
        std::optional<Bytes> dump;
        std::optional<std::string> stop;
        std::string note;
    };
    EditBuffer read_edit_buffer() {
        if (!enter_mode()) return {std::nullopt, std::string(kNotConnected) + " Nothing was written.", {}};
        bool sent = true;
        auto dump = read(request_edit_buffer(), sent);
        if (!sent) return {std::nullopt, std::string(kNotConnected) + " Nothing was written.", {}};
        if (dump) return {dump, std::nullopt, {}};
        if (cancelled() || stop()) return {std::nullopt, "Cancelled; nothing was written.", {}};
        if (job.keep_backup)
            return {std::nullopt,
                    "The M50 did not send its edit buffer for the backup, so nothing was written. " +
                        std::string(kCheckSetup),
                    {}};
        return {std::nullopt, std::nullopt,
                "The M50 did not send its edit buffer, so what it held before could not be put back."};
    }

    // The edit buffer as it was before the run, back in the M50; why not.
    std::string put_back(const job::EditBuffer& kept) {
        use(kept.kind, kept.mode);
        const std::string failing = "The M50's edit buffer was not put back";
        if (!enter_mode()) return failing + ". " + kNotConnected;
        const auto dump = sysex::parse(kept.dump);
        return place(dump->data, dump->extra, failing).value_or(std::string());
    }

    void run() {
        for (const auto& program : job.programs) items.push_back({&program, job.kind, job.mode});
        for (const auto& joined : job.joined) items.push_back({&joined, job.joined_kind, job.joined_mode});
        event::RangeWritten result;
        result.total = items.size();
        if (items.empty()) {
            post(result);
            return;
        }
        const auto stop_before_writing = [&](const std::string& why) {
            result.stopped_at = 0;
            result.stopped = why;
            result.cancelled = cancelled();
            result.backup_failed = job.keep_backup && !result.cancelled;
            post(result);
        };
        // What goes back at the end: the edit buffer given for a kind (a resume's first
        // run found it, a restore's file holds it), else the one read now. Put back in
        // reverse so that the M50 ends in the first kind's mode.
        std::vector<std::pair<uint8_t, uint8_t>> kinds;  // kind and mode, those given first
        const auto listed = [&](uint8_t kind) {
            return std::any_of(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == kind; });
        };
        if (job.put_back)
            for (const auto& given : *job.put_back) {
                if (!listed(given.kind)) kinds.push_back({given.kind, given.mode});
                if (given.dump.empty())
                    result.edit_buffer = "The M50 did not send its edit buffer before the first run, so what it held "
                                         "before could not be put back.";
            }
        for (const Item& item : items)
            if (!listed(item.kind)) kinds.push_back({item.kind, item.mode});
        std::vector<job::EditBuffer> kept;
        std::vector<job::EditBuffer> found;  // as the M50 holds them now, for the backup
        for (const auto& [kind_read, mode_read] : kinds) {
            const job::EditBuffer* given = nullptr;
            if (job.put_back)
                for (const auto& entry : *job.put_back)
                    if (entry.kind == kind_read) given = &entry;
            // The backup holds what the M50 had, whatever goes back at the end.
            if (!given || job.keep_backup) {
                use(kind_read, mode_read);
                EditBuffer edit_buffer = read_edit_buffer();
                if (edit_buffer.stop) return stop_before_writing(*edit_buffer.stop);
                if (!edit_buffer.note.empty() && !given) result.edit_buffer = edit_buffer.note;
                found.push_back({kind_read, mode_read, edit_buffer.dump.value_or(Bytes())});
            }
            kept.push_back(given ? *given : found.back());
        }
        result.edit_buffers = kept;
        if (job.keep_backup)
            if (auto failed = keep_backup(found)) return stop_before_writing(*failed);
        for (size_t j = 0; j < result.total; ++j) {
            if (cancelled() || stop()) {
                result.stopped_at = j;
                result.cancelled = true;
                result.stopped = "Cancelled before " + slot_of(items[j]) + ".";
                break;
            }
            post(event::Writing{j + 1, result.total});
            if (auto refused = write(items[j])) {
                result.stopped_at = j;
                result.stopped = *refused;
                break;
            }
            ++result.written;
        }
        for (auto at = kept.rbegin(); at != kept.rend(); ++at) {
            if (at->dump.empty()) continue;
            if (auto failed = put_back(*at); !failed.empty()) result.edit_buffer = failed;
            else result.returned.push_back(at->kind);
        }
        post(result);
    }
};

}  // namespace

void write_range(const job::WriteRange& job, const Wire& wire, const std::function<void(Event)>& post,
                 const std::function<bool()>& stop, const WorkerTimings& timings) {
    RangeWrite{job, wire, post, stop, timings, {}, job.kind, job.mode}.run();
}

}  // namespace midi
