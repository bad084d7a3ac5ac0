// What each event of the MIDI worker does to the model.
#include <string>
#include <utility>

#include "model/arrange.hpp"
#include "model/model.hpp"
#include "common/overloaded.hpp"

namespace model {

using common::Overloaded;

// The event is taken by value so that its handlers can move strings and dump data out of it. What
// the handlers queue in effects_ is handed over and emptied at the end, so one call returns all
// the effects its event led to. Of the events, only a received dump uses source, which is stored
// in the Program built from it.
Effects Model::apply(midi::Event event, std::string_view source) {
    std::visit(
        Overloaded{
            [&](midi::event::Connected& e) {
                // The exchange clears the flag as it reads it, so an error from startup outlives
                // one connection result only; the next one sets the status again.
                if (!std::exchange(keep_startup_error_, false))
                    set_status("Connected: " + e.output, StatusKind::Success);
                // The status text above needs e.output, so the move out of it has to come after.
                connection_ = std::pair{std::move(e.input), std::move(e.output)};
            },
            [&](midi::event::NotFound&) {
                // Without a connection, select and schedule_live_send send nothing.
                connection_.reset();
                if (!std::exchange(keep_startup_error_, false))
                    set_status("No M50 found. Choose its MIDI ports, or work with files.", StatusKind::Neutral);
            },
            [&](midi::event::Progress& e) { set_status(std::move(e.text), StatusKind::Neutral); },
            [&](midi::event::BankProgress& e) {
                // While this holds a value, absorb_dump counts the dumps that arrive as parts of
                // one bank read.
                bank_progress_ = std::pair{e.read, e.total};
                set_status(midi::event::progress_text(e), StatusKind::Neutral);
            },
            [&](midi::event::Reply& e) { set_status(std::move(e.text), StatusKind::Neutral); },
            [&](midi::event::Failed& e) {
                // This error replaces the one from startup in the status, so the next connection
                // result may overwrite it.
                keep_startup_error_ = false;
                // Other failures leave the connection standing, so live sending goes on after
                // them.
                if (e.disconnected) connection_.reset();
                set_status(std::move(e.text), StatusKind::Error);
            },
            [&](midi::event::Sent& e) {
                // A job from send_data carries two messages, the mode change and the dump. Hearing
                // a Program therefore leaves the status as it was, and 3 is the lowest count
                // reported.
                if (e.count > 2) set_status("Sent " + std::to_string(e.count) + " messages.", StatusKind::Success);
            },
            [&](midi::event::BankRead& e) {
                // Cleared first, so that a dump arriving after the read makes a step of its own.
                bank_progress_.reset();
                effects_.emplace_back(effect::BankReadEnded{});
                // The Programs of one read are one step.
                end_step();
                // The bank read is shown from its first Program, chosen as a click chooses it.
                if (const std::optional<size_t> first = std::exchange(first_read_, std::nullopt)) pick(*first, PickHow::Only);
                // The kind was noted by request_bank when the read was asked for.
                const sysex::ObjectKind& kind = edited_kind(reading_kind_);
                std::string text = "Read " + std::to_string(e.read) + " of " + sysex::count_of(e.total, kind) + ".";
                for (const std::string& slot : e.refused)
                    text += " The M50's answer for " + slot + " was not a whole " + std::string(kind.name) + ".";
                if (!e.stopped.empty()) text += " " + e.stopped;
                // Success needs both a full count and no refused slot: 127 of 128 read is shown as
                // an error, and so is a full count with one refusal.
                set_status(std::move(text),
                           e.read == e.total && e.refused.empty() ? StatusKind::Success : StatusKind::Error);
            },
            [&](midi::event::DumpReceived& e) { absorb_dump(std::move(e.dump), source); },
            [&](midi::event::Writing& e) {
                // The status is set whether or not a range write is held; only the record of its
                // progress needs one.
                if (range_write_) range_write_->j = e.j, range_write_->n = e.n;
                set_status(midi::event::writing_text(e), StatusKind::Neutral);
            },
            [&](midi::event::BackupKept& e) {
                if (range_write_) range_write_->backup = e.path;
                effects_.emplace_back(effect::BackupKept{e.path});
                set_status("Backup kept: " + e.path, StatusKind::Neutral);
            },
            [&](midi::event::RangeWritten& e) {
                // The first source slot goes to objects_text along with the total. With no range
                // write held, or one without sources, slot 0 is used, which is a Program slot. It
                // is read before range_written is called below.
                const size_t written_from = range_write_ && !range_write_->sources.empty() ? range_write_->sources.front() : 0;
                std::string text =
                    "Wrote " + std::to_string(e.written) + " of " + objects_text(e.total, written_from) + ".";
                if (!e.stopped.empty()) text += " " + e.stopped;
                set_status(std::move(text), e.written == e.total ? StatusKind::Success : StatusKind::Error);
                range_written(e);
            },
        },
        event);
    return take_effects();
}

// Files a received dump in the slot it names, or in the edit buffer of its kind when it is not a
// stored one. A dump that neither fills a Combination slot nor is a whole Program is dropped
// without a status. What the slot held goes into a Read step, so undo can bring it back.
void Model::absorb_dump(sysex::Dump dump, std::string_view source) {
    const bool combination = sysex::fills_slot(dump, sysex::kCombinationObject);
    if (!combination && !sysex::is_whole_program(dump)) return;
    const sysex::ObjectKind& kind = combination ? sysex::kCombinationObject : sysex::kProgramObject;
    const size_t slot = dump.stored ? slot_at(kind, dump.bank, dump.number) : edit_buffer_slot(kind);
    library::Program program{std::move(dump.data), std::string(source), dump.extra};
    // Copied now, because the Program is moved into its slot before the status text needs the
    // name.
    const std::string name = program.name();

    // During a bank read every Program read joins one step.
    const bool reading = bank_progress_.has_value();
    // Joining writes into history_.steps.back(), so the open step must be a Read and must be the
    // last one done. Otherwise the change would land in a step that belongs to something else.
    const bool joins = reading && history_.open && history_.open->kind == StepKind::Read &&
                       history_.done == history_.steps.size() && history_.done > 0;
    // A dump can arrive in the middle of a drag; the drag's step is closed before another is added
    // after it.
    if (!joins) end_step();
    Step fresh;
    fresh.kind = StepKind::Read;
    fresh.page = page_;
    fresh.label = reading ? "Read from the M50" : "Read " + source_name(slot) + " from the M50";
    // When nothing is joined, step refers to fresh, so it must not be used once fresh has been
    // moved into the history.
    Step& step = joins ? history_.steps.back() : fresh;
    replace(step, slot, std::move(program));
    // replace records a change only for a slot that held something. A read into an empty slot thus
    // adds no step, and during a bank read the first dump that overwrites a slot opens the shared
    // one.
    if (!joins && !fresh.changes.empty()) {
        history_.add(std::move(fresh));
        // Only the kind matters for joining later dumps, so the other members stay empty.
        // end_gesture leaves a Read step open, so selecting another slot during the read does not
        // split it.
        if (reading) history_.open = History::Open{StepKind::Read, slot, nullptr, {}, {}};
    }

    // Only the first stored slot filled is kept; the BankRead handler chooses it and clears the
    // value for the next read.
    if (reading && dump.stored && program_at(slot) && !first_read_) first_read_ = slot;
    // The collection keeps the Programs read; Combinations are kept by the library only.
    if (const library::Program* filed = program_at(slot); filed && !combination)
        effects_.emplace_back(
            effect::Collect{dump.stored ? sysex::slot_name(dump.bank, dump.number) : std::string("EDIT"), *filed});
    // A name being typed for the selected slot belongs to the Program just replaced.
    if (slot == slot_of(selection_)) end_name_edit();
    if (dump.stored) {
        set_status("Read " + place_name(slot), StatusKind::Success);
    } else {
        set_status("Read " + source_name(slot) + ": " + name, StatusKind::Success);
        // An edit buffer dump takes over the selection, while a stored one leaves it where it was,
        // so a bank read does not move it with each dump.
        selection_ = Selection::edit_buffer(kind.kind);
        end_name_edit();
    }
}

// Only queues the job; it leaves the model when the effects are taken.
void Model::send_job(midi::Job job) { effects_.emplace_back(effect::SendJob{std::move(job)}); }

// Looks at the last queued effect only, so calls in a row add one effect, while one queued in
// between lets a second be added.
void Model::end_name_edit() {
    if (effects_.empty() || !std::holds_alternative<effect::NameEditEnded>(effects_.back()))
        effects_.emplace_back(effect::NameEditEnded{});
}

// The exchange leaves an empty queue behind, so an effect is delivered once.
Effects Model::take_effects() { return std::exchange(effects_, {}); }

// Keeps the jobs in the order they were queued and drops the other effects. The jobs are moved
// out, which is why the effects are taken by value.
std::vector<midi::Job> jobs_of(Effects effects) {
    std::vector<midi::Job> jobs;
    for (Effect& effect : effects)
        if (auto* send = std::get_if<effect::SendJob>(&effect)) jobs.push_back(std::move(send->job));
    return jobs;
}

// Loads into a library of its own first, so a refused or unreadable file changes only the status.
// After that the file's contents are merged in as one Open step. The result tells handle whether
// to queue the Opened effect.
bool Model::open_file(const std::filesystem::path& path) {
    if (auto refused = refuse_unless_regular(path)) {
        set_status(*refused, StatusKind::Error);
        return false;
    }
    library::Library loaded;
    common::Expected<library::ImportSummary> summary = loaded.load_file(path);
    if (!summary) {
        set_status(summary.error(), StatusKind::Error);
        return false;
    }
    // An open gesture must not go on into the step added below, whose changes are of another sort.
    end_step();
    // What was cut belonged to the library as it was: a paste now is of copies.
    forget_cut();
    Step step;
    step.kind = StepKind::Open;
    step.label = "Open " + library::display_name(path);
    step.page = page_;
    // Counted before the objects are moved out of loaded further down.
    const std::vector<std::string> others = loaded.other_counts();
    // Slots the file leaves empty are skipped, so they keep what the model already holds.
    for (size_t slot = 0; slot < sysex::kSlots; ++slot)
        if (loaded.slots[slot]) replace(step, slot, std::move(loaded.slots[slot]));
    if (summary->edit_buffer) replace(step, kEditBufferSlot, std::move(summary->edit_buffer));
    for (size_t slot = 0; slot < loaded.combinations.size(); ++slot)
        if (loaded.combinations[slot]) replace(step, kFirstCombinationSlot + slot, std::move(loaded.combinations[slot]));
    // Opening a file into slots that were all empty overwrites nothing and adds no step.
    if (!step.changes.empty()) history_.add(std::move(step));
    if (program_at(slot_of(selection_))) end_name_edit();
    // The file's other kinds are kept as they came, so that saving everything writes them
    // back; they are not edited here, so they stay outside the history.
    for (auto& [key, kept] : loaded.objects) library_.objects.insert_or_assign(key, std::move(kept));
    std::string text = library::display_name(path) + ": " + programs_text(summary->stored);
    // Two further kinds x and y give "; also x, y" after the count of Programs.
    for (size_t i = 0; i < others.size(); ++i) text += (i ? ", " : "; also ") + others[i];
    set_status(text, StatusKind::Success);
    // A stored selection stays even if its slot is empty. From an edit buffer the selection moves
    // to the first filled Program slot; if the library has no Program, it stays on the edit
    // buffer.
    if (selection_.is_stored()) return true;
    for (size_t slot = 0; slot < sysex::kSlots; ++slot) {
        if (program_at(slot)) {
            selection_ = selection_of(slot);
            break;
        }
    }
    return true;
}

}  // namespace model

namespace model {

// Runs one request to its end and returns the effects it queued, in order. Each kind of request
// has its own handler, and std::visit does not compile if one has none.
Effects Model::handle(const Request& request) {
    std::visit(Overloaded{
                   [&](const request::Select& r) { select(r.selection); },
                   [&](const request::SetValue& r) {
                       // A request without a field is ignored, as set_value takes a reference.
                       if (r.field) set_value(*r.field, r.value, r.label);
                   },
                   [&](const request::Rename& r) { rename(r.name); },
                   [&](const request::EndStep&) { end_gesture(); },
                   [&](const request::Revert&) { revert(); },
                   [&](const request::Undo&) { undo(); },
                   [&](const request::Redo&) { redo(); },
                   [&](const request::ShowPage& r) { page_ = r.page; },
                   [&](const request::Write& r) { write(r.bank, r.number); },
                   [&](const request::SetChannel& r) {
                       // Channels are held from 0, so 0 is channel 1 and 15 is channel 16; a
                       // higher value leaves the old one in place.
                       if (r.channel < 16) channel_ = r.channel;  // the M50 has channels 1-16
                   },
                   [&](const request::SetLive& r) {
                       live_ = r.live;
                       // tick looks only at the due time and not at live_, so a send still waiting
                       // has to be dropped here.
                       if (!live_) live_due_.reset();
                   },
                   [&](const request::SetFollow& r) { follow_ = r.follow; },
                   [&](const request::WriteRange& r) {
                       if (r.own_slots) return write_range(r.sources, std::nullopt);
                       // The first source decides the kind for the whole range; an empty list
                       // counts as Programs.
                       const sysex::ObjectKind& kind = r.sources.empty() ? sysex::kProgramObject : kind_of(r.sources.front());
                       // Checked before slot_at, which adds bank and number up unchecked and could
                       // reach a slot of something else.
                       if (!sysex::Slot{r.bank, r.number}.valid(kind))
                           return set_status("There is no slot " + sysex::slot_name(r.bank, r.number) + " of " +
                                                 std::string(kind.plural) + ".",
                                             StatusKind::Error);
                       write_range(r.sources, slot_at(kind, r.bank, r.number), r.keep_gaps);
                   },
                   [&](const request::WriteChoice& r) {
                       switch (r.choice) {
                           case request::WriteChoice::Choice::Cancel: cancel_write(); break;
                           case request::WriteChoice::Choice::Resume: resume_write(); break;
                           case request::WriteChoice::Choice::WithoutBackup: write_without_backup(); break;
                           case request::WriteChoice::Choice::Close: end_write(); break;
                       }
                   },
                   [&](const request::SetValues& r) { set_values(r.slot, r.values, r.label); },
                   [&](const request::Choose& r) { pick(r.slot, r.how, r.shown); },
                   [&](const request::Drop& r) { drop(r.from, r.to, r.copy); },
                   [&](const request::View& r) { viewed_ = r.program; },
                   [&](const request::SetStatus& r) { set_status(r.text, r.kind); },
                   [&](const request::StartupEnded&) { keep_startup_error_ = status_kind_ == StatusKind::Error; },
                   [&](const request::GetEditBuffer& r) { request_edit_buffer(edited_kind(r.object)); },
                   [&](const request::GetSlot& r) { request_slot(r.bank, r.number, edited_kind(r.object)); },
                   [&](const request::GetBank& r) { request_bank(r.bank, edited_kind(r.object)); },
                   [&](const request::Send&) { send(); },
                   [&](const request::Hear& r) { send_data(r.data, r.extra, edited_kind(r.object)); },
                   [&](const request::HoldNotes& r) { hold_notes(r.notes, r.velocity); },
                   [&](const request::OpenFile& r) {
                       // A file that failed to open has set an error status and queues no Opened
                       // effect.
                       if (open_file(r.path)) effects_.emplace_back(effect::Opened{r.path});
                   },
                   [&](const request::MarkSaved& r) { mark_saved(r.slots); },
                   [&](const request::Tick&) { tick(); },
                   [&](const request::ChooseAll& r) { pick_all(r.shown); },
                   [&](const request::Copy&) { copy_chosen(); },
                   [&](const request::Cut&) { cut_chosen(); },
                   [&](const request::Paste&) { paste(); },
                   [&](const request::Move& r) { move_chosen(r.by); },
                   [&](const request::CopyProgram& r) {
                       // This Program comes with the request and not from a slot. The cut state is
                       // cleared along with the clipboard, so that pasting it is not tied to the
                       // slots of an earlier cut.
                       clipboard_ = {r.program};
                       cut_from_ = {std::nullopt};
                       cut_step_.reset();
                       clipboard_kind_ = sysex::kProgramObject.kind;
                       set_status("Copied \u201C" + r.program.name() + "\u201D: paste it into a slot in Banks.",
                                  StatusKind::Success);
                   },
                   [&](const request::Place& r) { place(r.program, r.to); },
                   [&](const request::PlaceAll& r) { place_all(r); },
               },
               request);
    return take_effects();
}

}  // namespace model
