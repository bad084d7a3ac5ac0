#pragma once
// A backup of the M50, read series by series through the MIDI worker: what is asked for,
// in which order, which answers it keeps, and when it stops. patchwell --backup and the
// window's "Back up the M50…" both read through this, so they read and keep the same.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/library.hpp"
#include "midi/job.hpp"
#include "sysex/kinds.hpp"
#include "sysex/sysex.hpp"

namespace model {

// What a backup reads: the Programs' banks (one, or all five), and with `all` every other kind.
struct BackupScope {
    uint8_t channel = 0;
    std::optional<uint8_t> bank;  // all five when absent
    bool all = false;
};

// One run of requests: a bank of Programs or Combinations, or every object of a kind.
struct BackupSeries {
    const sysex::ObjectKind* kind = nullptr;
    std::string label;  // "bank A", "Combination bank A", "Drum Kits"
    std::vector<sysex::Bytes> requests;
};

// What the backup reads, in order: the Programs' banks, then with `all` the Combinations'
// banks and every object of each other kind.
std::vector<BackupSeries> backup_series(const BackupScope& scope);

// A backup holds what it asked for: a stray or cut-short Program is no answer.
bool backup_wants(const BackupScope& scope, const sysex::Dump& dump);

class BackupRun {
public:
    explicit BackupRun(BackupScope scope);

    // The series to read now; none once the run is over.
    const BackupSeries* current() const;
    // The worker's job for the current series, stopped early once `cancel` is set.
    midi::job::RequestMany job(std::shared_ptr<const std::atomic<bool>> cancel = {}) const;
    // A dump from the M50, kept when the backup asked for it.
    void file(sysex::Dump dump);
    // The current series ended: the lines that say how. The run goes on with the next
    // series, or stops: at an M50 that stopped answering, or that answers no request for
    // Programs. An M50 that answers no request of another kind may not be asked for it
    // this way (how each kind is asked for is unconfirmed): the rest is still read.
    std::vector<std::string> series_ended(const midi::event::BankRead& done);
    // Nothing more is read (cancelled, or the worker is gone).
    void stop() { next_ = series_.size(); }

    bool over() const { return next_ >= series_.size(); }
    // Objects asked for in all, and those of the series ended so far.
    size_t wanted() const { return wanted_; }
    size_t passed() const { return passed_; }
    // Objects kept, of every kind.
    size_t saved() const;
    // "640 Programs, 512 Combinations, 1 Global, …"
    std::string saved_text() const;
    // The file's bytes: every object kept, as stored-object dumps.
    sysex::Bytes bytes() const;

private:
    BackupScope scope_;
    std::vector<BackupSeries> series_;
    size_t next_ = 0;
    size_t wanted_ = 0;
    size_t passed_ = 0;
    library::Library library_;
};

}  // namespace model
