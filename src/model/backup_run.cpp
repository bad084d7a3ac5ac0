#include "model/backup_run.hpp"

#include <utility>

#include "sysex/device.hpp"

namespace model {

std::vector<BackupSeries> backup_series(const BackupScope& scope) {
    std::vector<BackupSeries> series;
    for (const sysex::ObjectKind& kind : sysex::kObjectKinds) {
        if (kind.kind != sysex::kProgramKind && !scope.all) continue;
        const bool banked = kind.addressing == sysex::Addressing::Slot;
        for (size_t bank = 0; bank < (banked ? kind.banks : 1); ++bank) {
            if (kind.kind == sysex::kProgramKind && scope.bank && *scope.bank != bank) continue;
            BackupSeries one{&kind, std::string(kind.plural), {}};
            if (banked)
                one.label = std::string(kind.kind == sysex::kProgramKind ? "" : std::string(kind.name) + " ") + "bank " +
                            sysex::bank_letter(bank);
            for (const sysex::ObjectAddress& address : sysex::addresses_of(kind))
                if (!banked || address.bank == bank)
                    one.requests.push_back(sysex::request_stored(scope.channel, kind.kind, address.bank, address.index));
            series.push_back(std::move(one));
        }
    }
    return series;
}

bool backup_wants(const BackupScope& scope, const sysex::Dump& dump) {
    if (!dump.stored) return false;
    if (dump.kind == sysex::kProgramKind)
        return (!scope.bank || *scope.bank == dump.bank) && sysex::is_whole_program(dump);
    return scope.all && sysex::object_kind(dump.kind);
}

BackupRun::BackupRun(BackupScope scope) : scope_(scope), series_(backup_series(scope)) {
    for (const BackupSeries& series : series_) wanted_ += series.requests.size();
}

const BackupSeries* BackupRun::current() const { return over() ? nullptr : &series_[next_]; }

midi::job::RequestMany BackupRun::job(std::shared_ptr<const std::atomic<bool>> cancel) const {
    const BackupSeries& series = series_.at(next_);
    return midi::job::RequestMany{series.requests, series.kind->kind, series.label, std::move(cancel)};
}

void BackupRun::file(sysex::Dump dump) {
    if (!backup_wants(scope_, dump)) return;
    library::ImportSummary ignored;
    library_.absorb_dump(std::move(dump), "M50", ignored);
}

std::vector<std::string> BackupRun::series_ended(const midi::event::BankRead& done) {
    const BackupSeries* series = current();
    if (!series) return {};
    std::vector<std::string> lines{"Read " + std::to_string(done.read) + " of " + std::to_string(done.total) + " " +
                                   std::string(series->kind->plural) + "."};
    for (const std::string& slot : done.refused)
        lines.push_back("The M50's answer for " + slot + " was not a whole " + std::string(series->kind->name) + ".");
    if (!done.stopped.empty()) lines.push_back(done.stopped);
    passed_ += series->requests.size();
    const bool not_answered = !done.stopped.empty() && done.read == 0;
    const bool stopped = !done.stopped.empty() && done.read > 0;
    if (stopped || (not_answered && series->kind->kind == sysex::kProgramKind))
        stop();
    else
        ++next_;
    return lines;
}

size_t BackupRun::saved() const {
    size_t saved = library_.occupied();
    for (const auto& [kind, count] : library_.other_objects()) saved += count;
    return saved;
}

std::string BackupRun::saved_text() const {
    std::string what = std::to_string(library_.occupied()) + " Programs";
    for (const std::string& count : library_.other_counts()) what += ", " + count;
    return what;
}

sysex::Bytes BackupRun::bytes() const {
    sysex::Bytes bytes;
    for (const sysex::Bytes& message : library_.messages(scope_.channel, std::nullopt))
        bytes.insert(bytes.end(), message.begin(), message.end());
    return bytes;
}

}  // namespace model
