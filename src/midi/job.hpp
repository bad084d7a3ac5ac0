#pragma once
// Records passed between the user-interface thread and the MIDI worker.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/expected.hpp"
#include "sysex/device.hpp"
#include "sysex/m50.hpp"
#include "sysex/sysex.hpp"

namespace midi {

using Bytes = std::vector<uint8_t>;

namespace job {
struct Connect {
    std::optional<std::string> input;
    std::optional<std::string> output;
};
struct Request {
    Bytes message;
    uint8_t kind = 0;
    std::string label;
};
struct RequestMany {
    std::vector<Bytes> messages;
    uint8_t kind = 0;
    std::string label;
    // Set by the caller to stop before the next request, or in the wait for an answer.
    std::shared_ptr<const std::atomic<bool>> cancel;
};
struct Send {
    uint64_t delay_ms = 0;
    std::vector<Bytes> messages;
};
// An object for its place in the M50's memory, of the kind its write job names.
struct Placement {
    uint8_t bank = 0;
    uint16_t number = 0;  // in the bank; for a kind numbered across both index bytes, up to 16383
    Bytes data;  // unpacked, as the object's dump carries it (1788 bytes for a Program)
    uint8_t extra = 0;

    // The slot of a Program or Combination.
    sysex::Slot slot() const { return {bank, static_cast<uint8_t>(number)}; }
};
// An edit buffer of one kind to be put back at a run's end, as the run found it before
// writing or as a restored file holds it: the dump as the M50 sent it, empty when it sent none.
struct EditBuffer {
    uint8_t kind = 0;
    uint8_t mode = 0;
    Bytes dump;
};
// Writes objects of one kind into their places one after the other (write_range.hpp).
// First the M50's edit buffer is read, and the places too when `keep_backup` is set: it saves their
// dumps, as the M50 sent them and in the order of `programs`, then the edit buffer as a
// current-object dump, returning where they went; without it the run writes without a
// backup. Each object is counted as written only once the M50 was seen to hold it, and
// the edit buffer read first is put back when the run ends.
struct WriteRange {
    std::vector<Placement> programs;
    uint8_t channel = 0;
    std::function<common::Expected<std::string>(const Bytes& dumps)> keep_backup;
    // Set by the caller to stop before the next object.
    std::shared_ptr<const std::atomic<bool>> cancel;
    // The object kind written, and the mode in which the M50 takes it into its edit buffer
    // (the kind's sysex::ObjectKind::write_mode).
    uint8_t kind = sysex::kProgramKind;
    uint8_t mode = sysex::kProgramMode;
    // Objects of a second kind written after `programs`, kept in the same backup first
    // (the Combinations that play Programs written to new places); counted after them.
    std::vector<Placement> joined{};
    uint8_t joined_kind = sysex::kCombinationObject.kind;
    uint8_t joined_mode = *sysex::kCombinationObject.write_mode;
    // Edit buffers put back at the end in place of those the run reads at its start, by
    // kind: for a later run of the same write (a Resume) those its first run read, since
    // the M50 may now hold one of the objects written; for a restore those its file holds.
    // Each is put back even when no object of its kind is written. With `keep_backup` the
    // M50's own are still read, for the backup.
    std::optional<std::vector<EditBuffer>> put_back{};
};
}  // namespace job

using Job = std::variant<job::Connect, job::Request, job::RequestMany, job::Send, job::WriteRange>;

namespace event {
struct Connected {
    std::string input;
    std::string output;
};
struct NotFound {};
// A wait that has begun ("Waiting for bank A…").
struct Progress {
    std::string text;
};
// How far a series of requests has got.
struct BankProgress {
    std::string label;  // "bank A"
    size_t read = 0;
    size_t total = 0;
};
// "Reading bank A… 7 / 128".
inline std::string progress_text(const BankProgress& progress) {
    return "Reading " + progress.label + "\u2026 " + std::to_string(progress.read) + " / " +
           std::to_string(progress.total);
}
// A dump from the M50, parsed once, here on the worker.
struct DumpReceived {
    sysex::Dump dump;
};
struct Reply {
    std::string text;
};
struct Failed {
    std::string text;
    // The ports are closed: the M50 is no longer connected.
    bool disconnected = false;
};
struct Sent {
    size_t count = 0;
};
// A series of requests ended. `read` counts the slots whose answer came whole
// (each also posted as DumpReceived); `stopped` says why the series ended before
// its last request, and is empty when it went through; `refused` names the slots
// whose answer was no Program the library files (wrong kind or length).
struct BankRead {
    size_t read = 0;
    size_t total = 0;
    std::string stopped;
    std::vector<std::string> refused;
};
// A range write is about to send Program `j` (from 1) of `n`: "Writing j of n".
struct Writing {
    size_t j = 0;
    size_t n = 0;
};
// "Writing j of n"
inline std::string writing_text(const Writing& writing) {
    return "Writing " + std::to_string(writing.j) + " of " + std::to_string(writing.n);
}
// The slots a range write goes over were saved before it wrote anything.
struct BackupKept {
    std::string path;
};
// A range write ended. `written` Programs were confirmed in the M50's edit buffer and
// accepted by its write, the first `written` of the job.
// When it stopped early, `stopped_at` is the index of the first Program not written
// (where a resume starts) and `stopped` says why: the M50's sentence when it refused.
struct RangeWritten {
    size_t written = 0;
    size_t total = 0;
    std::optional<size_t> stopped_at;
    std::string stopped;
    bool backup_failed = false;  // the slots could not be read or saved: nothing was written
    bool cancelled = false;
    // Why the M50's edit buffer, as it was before the run, could not be kept or put back;
    // empty when it was put back, or when the run never got as far as the M50.
    std::string edit_buffer;
    // The edit buffers this run put back at its end (job::WriteRange::put_back or those it
    // read first); empty when it stopped before it had them all.
    std::vector<job::EditBuffer> edit_buffers{};
    // The kinds whose edit buffer went back at the end and was confirmed there.
    std::vector<uint8_t> returned{};
};
}  // namespace event

using Event = std::variant<event::Connected, event::NotFound, event::Progress, event::BankProgress, event::DumpReceived,
                           event::Reply, event::Failed, event::Sent, event::BankRead, event::Writing,
                           event::BackupKept, event::RangeWritten>;

}  // namespace midi
