// Writing Programs into a range of the M50's slots: the dialog's start, its choices
// while the run goes and after it ended, and what the worker's result does to the model.
#include "model/range_write.hpp"

#include <algorithm>
#include <ctime>
#include <set>

#include "library/backups.hpp"
#include "model/arrange.hpp"
#include "model/model.hpp"
#include "sysex/device.hpp"

namespace model {

// Gives the reason a range does not fit, or nothing when it does. The end is the kind's edit
// buffer slot, one past its last stored slot, so a start at the edit buffer itself is refused too.
std::optional<std::string> range_refusal(size_t count, size_t start) {
    const size_t end = edit_buffer_slot(kind_of(start));
    // Testing `start < end` first keeps the unsigned subtraction from wrapping. With 640 Program
    // slots, a start of 638 leaves room for 2, so a count of 3 is refused.
    if (start < end && count <= end - start) return std::nullopt;
    const std::string last = place_name(end - 1);
    if (start >= end) return "There is no slot after " + last + ".";
    return objects_text(count, start) + " from " + place_name(start) + " would run past " + last +
           ", the M50's last slot. Choose an earlier start.";
}

// The result runs parallel to `sources`. With a start of 100, sources 5, 7 and 10 go to 100, 101
// and 102, or with `keep_gaps` to 100, 102 and 105. The first source must be the lowest, or a
// target would fall before the start.
std::vector<size_t> range_targets(const std::vector<size_t>& sources, std::optional<size_t> start, bool keep_gaps) {
    if (!start) return sources;
    std::vector<size_t> targets;
    for (size_t j = 0; j < sources.size(); ++j) targets.push_back(*start + (keep_gaps ? sources[j] - sources.front() : j));
    return targets;
}

common::Expected<std::filesystem::path> Model::backup_folder() const {
    return options_.backup_folder ? options_.backup_folder() : library::backups_folder();
}

// Collects what can be written, checks that it fits, adds what joins, and only then replaces the
// write shown. A refusal therefore leaves the result of an earlier write in place.
void Model::write_range(const std::vector<size_t>& sources, std::optional<size_t> start, bool keep_gaps) {
    if (range_write_ && range_write_->running()) {
        set_status("A write is under way; wait for it or cancel it first.", StatusKind::Error);
        return;
    }
    RangeWrite run;
    // One run writes one kind, the kind of the slots it writes to.
    const sysex::ObjectKind& kind = kind_of(start ? *start : sources.empty() ? 0 : sources.front());
    for (size_t source : sources) {
        const library::Program* program = program_at(source);
        // Empty slots and objects of another kind are passed over without a message; only when
        // nothing remains is the write refused.
        if (!program || kind_of(source).kind != kind.kind) continue;
        if (!start && is_edit_buffer(source)) continue;  // the edit buffer has no slot of its own
        run.sources.push_back(source);
        // The data are taken as they are now, so the run writes this state even if the Program is
        // edited meanwhile. Bank and number are filled in below, once the targets are known.
        run.targets.push_back(midi::job::Placement{0, 0, program->data, program->extra});
    }
    if (run.sources.empty()) {
        set_status("There is no " + std::string(kind.name) + " to write.", StatusKind::Error);
        return;
    }
    // With gaps the range spans from the first source to the last, holes included: sources 5, 7
    // and 10 need 6 slots, not 3.
    const size_t span = keep_gaps ? run.sources.back() - run.sources.front() + 1 : run.sources.size();
    if (auto refused = start ? range_refusal(span, *start) : std::nullopt) {
        set_status(*refused, StatusKind::Error);
        return;
    }
    // Measured from the sources kept, not those asked for: if the first one asked for was empty,
    // the first Program found goes to the start.
    const std::vector<size_t> written = range_targets(run.sources, start, keep_gaps);
    for (size_t j = 0; j < run.targets.size(); ++j) {
        run.targets[j].bank = place_of(written[j]).bank;
        run.targets[j].number = place_of(written[j]).number;
    }
    // Joined last, so that the range check above counts only the objects asked for, and the joined
    // ones form the tail of the run.
    join_players(run, written);
    range_write_ = std::move(run);
    start_run(0, true);
}

std::vector<size_t> Joining::slots(const sysex::ObjectKind& first) const {
    std::vector<size_t> all = players;
    all.insert(all.end(), moved.begin(), moved.end());
    // Kind decides before slot number. For slots 700, 12 and 30, of which 700 is a Combination,
    // the order is 12, 30, 700 with Programs first, and 700, 12, 30 with Combinations first.
    std::sort(all.begin(), all.end(), [&](size_t a, size_t b) {
        const bool a_later = kind_of(a).kind != first.kind, b_later = kind_of(b).kind != first.kind;
        return a_later != b_later ? b_later : a < b;
    });
    return all;
}

// Follows references both ways until nothing new turns up: from a Program to its changed players,
// and from an object to the moved Programs it now names. `written` starts with the targets and
// takes in each slot that joins, so none joins twice.
Joining Model::joining_write(const std::vector<size_t>& sources, const std::vector<size_t>& targets) const {
    if (!follow_) return {};
    std::set<size_t> written(targets.begin(), targets.end()), players, moved;
    // Both tests are needed: saving to a file clears the unsaved mark, yet the object still
    // differs from what was read or opened.
    const auto changed = [&](size_t slot) { return unsaved(slot) || edited(slot); };
    // The Program slots written, whose players may join.
    std::vector<size_t> waiting;
    for (size_t target : targets)
        if (kind_of(target).kind == sysex::kProgramKind) waiting.push_back(target);
    // The moved Programs an object written now names where, as the M50 or the file has it,
    // it named another slot: written to their own slots.
    const auto bring_moved = [&](size_t slot) {
        const library::Program* object = program_at(slot);
        const auto kept = saved_.find(slot);
        // The last saved or written data are compared where there are any, else the revert point.
        // With neither there is nothing to compare, and no Program is brought in.
        const Bytes* before = kept != saved_.end() ? &kept->second : as_read(slot);
        if (!object || !before) return;
        const bool combination = kind_of(slot).kind == sysex::kCombinationObject.kind;
        for (size_t named : library::slots_repointed(*before, object->data, combination)) {
            if (written.contains(named) || !program_at(named) || !unsaved(named)) continue;
            written.insert(named);
            moved.insert(named);
            // A moved Program that joins changes its own slot on the M50 too, so that slot's
            // players have to be looked at in turn.
            waiting.push_back(named);
        }
    };
    // The sources are examined, not the targets, because the data about to be written are theirs.
    for (size_t source : sources) bring_moved(source);
    // Each Program slot written may bring in its changed players, and they the Programs
    // they now name; each is written to its own slot, and so on.
    while (!waiting.empty()) {
        const library::Users& users = this->users().of(waiting.back());
        waiting.pop_back();
        std::vector<size_t> candidates = users.programs;
        // The index counts Combinations from 0 within their kind, while its Programs are slot
        // numbers already; the offset turns Combination 0 into its model slot.
        for (size_t combination : users.combinations) candidates.push_back(kFirstCombinationSlot + combination);
        for (size_t player : candidates) {
            if (written.contains(player) || !changed(player)) continue;
            // Marked before it is queued, so Programs whose drum tracks play each other cannot
            // keep the loop going.
            written.insert(player);
            players.insert(player);
            // Only a Program slot can have players of its own; a Combination ends the chain here.
            if (player < kEditBufferSlot) waiting.push_back(player);
            bring_moved(player);
        }
    }
    return {{players.begin(), players.end()}, {moved.begin(), moved.end()}};
}

// Needs a run with at least one source, whose kind is written first. The count kept in `joined` is
// how start_run later tells the run's own objects from the tail.
void Model::join_players(RangeWrite& run, const std::vector<size_t>& written) const {
    const std::vector<size_t> joining = joining_write(run.sources, written).slots(kind_of(run.sources.front()));
    for (size_t slot : joining) {
        const library::Program* object = program_at(slot);
        run.sources.push_back(slot);
        run.targets.push_back({place_of(slot).bank, place_of(slot).number, object->data, object->extra});
    }
    run.joined = joining.size();
}

// Used for a first run and for a later one: `from` is an index into the targets, not a slot, and
// must be below their count. Stage, progress and result start afresh, while `written` and the kept
// edit buffers carry over.
void Model::start_run(size_t from, bool keep_backup) {
    RangeWrite& run = *range_write_;
    run.stage = RangeWrite::Stage::Running;
    run.run_from = from;
    run.stopped_at.reset();
    run.j = 0;
    run.n = run.targets.size() - from;
    run.result.clear();
    // A new flag for each run, so that an earlier cancel does not stop a resumed one. It is shared
    // with the job, and cancel_write sets it from here.
    run.cancel = std::make_shared<std::atomic<bool>>(false);
    midi::job::WriteRange job;
    // A resume past the run's own kind writes only the joined Combinations.
    const sysex::ObjectKind& kind = kind_of(run.sources[from]);
    // Splits by the kind of the first object left. With 3 Programs and 2 joined Combinations,
    // starting at 0 gives 3 and 2; starting at 4 puts the last Combination in `programs` and
    // leaves `joined` empty.
    for (size_t j = from; j < run.targets.size(); ++j)
        (kind_of(run.sources[j]).kind == kind.kind ? job.programs : job.joined).push_back(run.targets[j]);
    job.channel = channel_;
    job.cancel = run.cancel;
    // A later run hands back the edit buffers that an earlier run of this write reported.
    if (!run.edit_buffers.empty()) job.put_back = run.edit_buffers;
    job.kind = kind.kind;
    job.mode = *kind.write_mode;
    if (!job.joined.empty()) {
        // The other kind stands at the end of the run, so the last source tells which it is.
        const sysex::ObjectKind& joined = kind_of(run.sources.back());
        job.joined_kind = joined.kind;
        job.joined_mode = *joined.write_mode;
    }
    const auto target_name = [&](const midi::job::Placement& placed) {
        return place_name(slot_at(kind, placed.bank, placed.number));
    };
    if (keep_backup) {
        auto folder = backup_folder();
        if (!folder) {
            // Nothing goes to the M50: the same choice as when the slots could not be read.
            midi::event::RangeWritten none;
            none.total = job.programs.size();
            none.stopped_at = 0;
            none.stopped = folder.error() + " Nothing was written.";
            none.backup_failed = true;
            set_status(none.stopped, StatusKind::Error);
            // Goes the way of a worker's result, which needs the stage set to Running above. It
            // ends in BackupFailed, from where write_without_backup can start again.
            range_written(none);
            return;
        }
        // The run's own objects by their range, then what joined them by their number.
        const size_t own = run.targets.size() - run.joined;
        const auto& first = run.targets.front();
        const auto& last = run.targets[own - 1];
        std::string what = kind.kind == sysex::kProgramKind
                               ? library::slot_range(first.slot(), last.slot())
                               : std::string(own == 1 ? kind.name : kind.plural) + " " +
                                     library::slot_range(first.slot(), last.slot());
        if (run.joined > 0) {
            const std::vector<size_t> joined(run.sources.begin() + static_cast<std::ptrdiff_t>(own), run.sources.end());
            const bool both = kind_of(joined.front()).kind != kind_of(joined.back()).kind;
            what += (both ? ", " : " and ") + slots_text(joined);
        }
        const std::string name = library::backup_name_now(what);
        // Folder and name are captured by value because the job calls this after start_run has
        // returned.
        job.keep_backup = [folder = *folder, name](const midi::Bytes& dumps) -> common::Expected<std::string> {
            auto saved = library::save_backup(folder, name, dumps);
            if (!saved) return common::Error{saved.error()};
            return saved->string();
        };
    }
    // Never empty: the object at `from` has the kind that was picked from it.
    const auto& first = job.programs.front();
    const auto& last = job.programs.back();
    std::string slots = target_name(first);
    if (job.programs.size() > 1) slots += "\u2013" + sysex::slot_name(last.bank, last.number);
    // The status is set before the job is moved away, since `first` and `last` refer into it.
    set_status("Writing to " + slots + "\u2026", StatusKind::Neutral);
    send_job(midi::Job(std::in_place_type<midi::job::WriteRange>, std::move(job)));
}

// Only raises the flag. The write stays Running until the result arrives, and range_written then
// settles the stage.
void Model::cancel_write() {
    if (range_write_ && range_write_->running() && range_write_->cancel) range_write_->cancel->store(true);
}

void Model::resume_write() {
    if (!range_write_ || !range_write_->can_resume()) return;
    // The index is passed by value, as start_run resets `stopped_at`. No backup is asked for
    // again.
    start_run(*range_write_->stopped_at, false);
}

void Model::write_without_backup() {
    if (!range_write_ || range_write_->stage != RangeWrite::Stage::BackupFailed) return;
    start_run(range_write_->run_from, false);
}

void Model::end_write() {
    // A running write is kept, because range_written needs its sources and targets to file the
    // result.
    if (range_write_ && !range_write_->running()) range_write_.reset();
}

void Model::range_written(const midi::event::RangeWritten& result) {
    if (!range_write_ || !range_write_->running()) return;
    RangeWrite& run = *range_write_;
    // What the M50 accepted, it now holds: a Program written to its own slot has nothing
    // left to lose (unless edited since); one written elsewhere is in the library's target
    // slot as written, and its own slot keeps its mark, being neither saved nor written.
    end_step();
    Step step;
    step.kind = StepKind::Read;
    step.page = page_;
    // `written` counts from the start of this run, so the objects accepted begin at `run_from`.
    for (size_t j = run.run_from; j < run.run_from + result.written && j < run.targets.size(); ++j) {
        const size_t source = run.sources[j];
        const midi::job::Placement& placed = run.targets[j];
        const size_t target = slot_at(kind_of(source), placed.bank, placed.number);
        if (target != source) {
            const library::Program* from = program_at(source);
            // The data come from the placement, not from the library: when slots 0 and 1 are
            // written to 1 and 2, slot 1 has already been replaced by the time its own turn comes.
            replace(step, target, library::Program{placed.data, from ? from->origin : "M50", placed.extra});
            if (target == slot_of(selection_)) end_name_edit();
            continue;
        }
        const library::Program* program = program_at(source);
        // Equal data clear the mark. A Program edited during the run keeps it, now measured
        // against what the M50 received.
        if (program && program->data == placed.data) saved_.erase(source);
        else if (program) saved_[source] = placed.data;
    }
    // Objects written to their own slots change nothing in the library, so such a write leaves no
    // step to undo.
    if (!step.changes.empty()) {
        step.label = "Write to " + place_name(step.slot()) + (step.changes.size() > 1 ? " and on" : "");
        history_.add(std::move(step));
    }
    run.written += result.written;
    // The first set reported is kept, for later runs to put back.
    if (run.edit_buffers.empty()) run.edit_buffers = result.edit_buffers;
    const size_t total = run.targets.size();
    const size_t first_source = run.sources.front();
    const auto target_name = [&](const midi::job::Placement& placed) {
        return place_name(slot_at(kind_of(first_source), placed.bank, placed.number));
    };
    // The M50's own edit buffer is put back after every run; said only when it was not.
    const std::string edit_buffer_note = result.edit_buffer.empty() ? std::string() : " " + result.edit_buffer;
    if (!result.stopped_at) {
        run.stage = RangeWrite::Stage::Written;
        const std::string only_target = target_name(run.targets.front());
        run.result = total == 1 ? "Wrote " + place_name(first_source) +
                                      (only_target == place_name(first_source) ? " to its own slot" : " to " + only_target) + "."
                : run.joined > 0 ? "Wrote " + slots_text(run.sources) + "."
                                 : "Wrote all " + objects_text(total, first_source) + ".";
        run.result += edit_buffer_note;
        // A complete write still shows as an error when the edit buffer has a note to report.
        set_status(run.result, result.edit_buffer.empty() ? StatusKind::Success : StatusKind::Error);
        return;
    }
    // The worker counts from the start of its run. If the first run stopped at 4 and the resumed
    // one at 3, the write stopped at 4 + 3 = 7 of all its targets.
    run.stopped_at = run.run_from + *result.stopped_at;
    // Keeps the index inside the targets, so that there is a slot to name even when the stop came
    // after the last one.
    const size_t stopped = std::min(*run.stopped_at, total - 1);
    const std::string slot = place_name(slot_at(kind_of(run.sources[stopped]), run.targets[stopped].bank,
                                                run.targets[stopped].number));
    const std::string of = run.joined > 0 ? std::to_string(total) + " (" + slots_text(run.sources) + ")"
                                          : objects_text(total, first_source);
    const std::string count = "Wrote " + std::to_string(run.written) + " of " + of + ".";
    // Tested first: here the reason stands alone, with no slot or count.
    if (result.backup_failed) {
        run.stage = RangeWrite::Stage::BackupFailed;
        run.result = result.stopped;
    } else if (result.cancelled) {
        run.stage = RangeWrite::Stage::Cancelled;
        run.result = "Cancelled at " + slot + ". " + count;
    } else {
        run.stage = RangeWrite::Stage::Stopped;
        run.result = "Stopped at " + slot + ": " + result.stopped + " " + count;
    }
    run.result += edit_buffer_note;
    set_status(run.result, StatusKind::Error);
}

}  // namespace model
