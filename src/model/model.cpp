/*
 * Holds the edited state of the model and the operations on it: slots, selection, revert points,
 * saved states, undo history and jobs to send. An edit notes the slot's original data, changes it
 * and records the differing bytes as a step, which undo and redo later copy back. Slot numbers run
 * through both kinds of object and their edit buffers, and slot_ref turns a number into the place
 * that holds it. Messages are not sent from here but queued as jobs. Code that changes a slot has
 * to raise changes_, or the index from users() goes stale.
 */
#include "model/model.hpp"

#include <algorithm>

#include "sysex/device.hpp"

namespace model {

namespace {

// How long edits must pause before the result is sent live.
constexpr auto kLiveDelay = std::chrono::milliseconds(140);

}  // namespace

// Does not check the range: a number past the last slot also counts as a Combination, so callers
// test against kSlotCount where it matters.
const sysex::ObjectKind& kind_of(size_t slot) {
    return slot < kFirstCombinationSlot ? sysex::kProgramObject : sysex::kCombinationObject;
}

// Every byte other than the Combination kind is taken as a Program, so callers get one of the two
// editable kinds.
const sysex::ObjectKind& edited_kind(uint8_t kind) {
    return kind == sysex::kCombinationObject.kind ? sysex::kCombinationObject : sysex::kProgramObject;
}

bool is_edit_buffer(size_t slot) { return slot == kEditBufferSlot || slot == kCombinationEditBufferSlot; }

size_t first_slot(const sysex::ObjectKind& kind) {
    return kind.kind == sysex::kCombinationObject.kind ? kFirstCombinationSlot : 0;
}

size_t edit_buffer_slot(const sysex::ObjectKind& kind) {
    return kind.kind == sysex::kCombinationObject.kind ? kCombinationEditBufferSlot : kEditBufferSlot;
}

// Not for edit buffers, which have no bank and number; callers test for them first.
sysex::Slot place_of(size_t slot) { return sysex::Slot::at(slot - first_slot(kind_of(slot))); }

// Does not check bank and number, so they have to be valid for the kind beforehand.
size_t slot_at(const sysex::ObjectKind& kind, size_t bank, size_t number) {
    return first_slot(kind) + sysex::Slot::index_of(bank, number);
}

// An edit buffer selection has no place that could be out of range.
bool valid(Selection selection) {
    return !selection.is_stored() ||
           sysex::Slot{selection.bank, selection.number}.valid(edited_kind(selection.object));
}

size_t slot_of(Selection selection) {
    const sysex::ObjectKind& kind = edited_kind(selection.object);
    return selection.is_stored() ? slot_at(kind, selection.bank, selection.number) : edit_buffer_slot(kind);
}

// The reverse of slot_of. A number outside the slots becomes the edit buffer of its kind rather
// than an invalid place.
Selection selection_of(size_t slot) {
    const uint8_t object = kind_of(slot).kind;
    if (is_edit_buffer(slot) || slot >= kSlotCount) return Selection::edit_buffer(object);
    const sysex::Slot place = place_of(slot);
    return Selection::stored(place.bank, place.number, object);
}

std::string place_name(size_t slot) {
    const std::string kind = kind_of(slot).kind == sysex::kProgramKind ? "" : std::string(kind_of(slot).name) + " ";
    if (is_edit_buffer(slot) || slot >= kSlotCount) return kind + "edit buffer";
    return kind + place_of(slot).name();
}

std::string source_name(size_t slot) {
    return is_edit_buffer(slot) ? "the " + place_name(slot) : place_name(slot);
}

// Replaces the characters file systems refuse, trims spaces at both ends and then covers a leading
// dot: " .A/B " becomes "_A_B" plus the extension. A name of spaces alone leaves just the
// extension.
std::string preset_file_name(std::string_view name, std::string_view extension) {
    std::string file;
    for (char c : name) {
        // With a signed char, bytes of UTF-8 letters would be negative, count as below 0x20 and be
        // replaced.
        const auto byte = static_cast<unsigned char>(c);
        const bool refused = byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        file += refused ? '_' : c;
    }
    const size_t first = file.find_first_not_of(' ');
    file = first == std::string::npos ? std::string() : file.substr(first, file.find_last_not_of(' ') - first + 1);
    // "." and ".." name folders, and a leading dot hides the file.
    if (!file.empty() && file.front() == '.') file.front() = '_';
    return file + std::string(extension);
}

// Reading.

const library::Program* Model::program_at(size_t slot) const {
    // Null stands for an empty slot as well as for a number out of range.
    if (slot >= kSlotCount) return nullptr;
    // slot_ref is not const because edits use it too; here it is only read through.
    const std::optional<library::Program>& held = const_cast<Model*>(this)->slot_ref(slot);
    return held ? &*held : nullptr;
}

// A viewed Program comes before the selection. Operations that edit the selected slot therefore
// test viewed() first, or they would compare one Program and change another.
const library::Program* Model::selected_program() const {
    if (const library::Program* shown = viewed()) return shown;
    if (!valid(selection_)) return nullptr;
    return program_at(slot_of(selection_));
}

// The way to a Program that is about to be changed: it raises changes_, so users() rebuilds its
// index. The count goes up even when the slot is empty and the result is null.
library::Program* Model::program_mut(size_t slot) {
    ++changes_;
    return const_cast<library::Program*>(program_at(slot));
}

// The index is kept with the value of changes_ it was built at and is rebuilt on the next call
// after that has moved on.
const library::UsersIndex& Model::users() const {
    if (!users_ || users_->first != changes_) users_.emplace(changes_, library::UsersIndex(library_));
    return users_->second;
}

// Expects a slot below kSlotCount. The edit buffers are tested first, as they are not part of the
// library's arrays.
std::optional<library::Program>& Model::slot_ref(size_t slot) {
    if (slot == kEditBufferSlot) return edit_buffer_;
    if (slot == kCombinationEditBufferSlot) return combination_edit_buffer_;
    if (slot < kEditBufferSlot) return library_.slots[slot];
    return library_.combinations.at(slot - kFirstCombinationSlot);
}

std::vector<size_t> Model::selected_slots() const {
    if (!selection_.is_stored()) return {};
    // A selection made elsewhere (undo, a file, a read) leaves the chosen rows behind.
    if (!chosen_.contains(slot_of(selection_))) return {slot_of(selection_)};
    return {chosen_.begin(), chosen_.end()};
}

// A slot without a revert point has not been edited since its Program came in.
bool Model::edited(size_t slot) const {
    const library::Program* program = program_at(slot);
    const auto point = revert_points_.find(slot);
    return program && point != revert_points_.end() && point->second != program->data;
}

// Without a revert point the present data is still what was read.
const Bytes* Model::as_read(size_t slot) const {
    const library::Program* program = program_at(slot);
    if (!program) return nullptr;
    const auto point = revert_points_.find(slot);
    return point != revert_points_.end() ? &point->second : &program->data;
}

// No entry means nothing has changed since the slot was read or saved. An entry without bytes
// stands for a slot that held nothing, so it is unsaved once a Program is there.
bool Model::unsaved(size_t slot) const {
    const auto point = saved_.find(slot);
    if (point == saved_.end()) return false;
    const library::Program* program = program_at(slot);
    // A slot emptied by a cut or a move has lost the Program it held.
    return program ? point->second != program->data : !point->second.empty();
}

size_t Model::unsaved_count() const { return unsaved_slots().size(); }

std::vector<size_t> Model::unsaved_slots() const {
    std::vector<size_t> slots;
    for (const auto& entry : saved_)
        if (unsaved(entry.first)) slots.push_back(entry.first);
    return slots;
}

std::string Model::undo_text() const {
    return history_.can_undo() ? "Undo: " + history_.steps[history_.done - 1].label : std::string();
}

std::string Model::redo_text() const {
    return history_.can_redo() ? "Redo: " + history_.steps[history_.done].label : std::string();
}

// Operations.

void Model::set_status(std::string text, StatusKind kind) {
    status_ = std::move(text);
    status_kind_ = kind;
}

void Model::select(Selection chosen) {
    // Bank E of Combinations would count on into their edit buffer's slot.
    if (!valid(chosen) || !program_at(slot_of(chosen))) return;
    // Ends a value or name step only; a bank read in progress keeps its step open.
    end_gesture();
    selection_ = chosen;
    // A stored Program is heard as soon as it is chosen; the edit buffer is the M50's already.
    if (chosen.is_stored() && live_ && connection_) send();
}

// try_emplace keeps an entry that is already there, so the first original stays through later
// edits. It must run before the data changes, or the edited bytes would pass for the original.
void Model::note_original(size_t slot) {
    if (const library::Program* program = program_at(slot)) {
        revert_points_.try_emplace(slot, program->data);
        saved_.try_emplace(slot, program->data);
    }
}

// Gives back the open step when the same field or name of the same slot is still being changed, or
// else closes it and starts another. Dragging a value from 73 over 75 to 80 thus makes one step
// that still knows 73. The slot must hold a Program, and the call must come before the change, as
// the data is copied here.
Step& Model::begin(StepKind kind, size_t slot, const void* what, std::string before_text) {
    if (history_.open && history_.open->kind == kind && history_.open->slot == slot && history_.open->what == what &&
        history_.done == history_.steps.size() && history_.done > 0)
        return history_.steps.back();
    end_step();
    note_original(slot);
    history_.open = History::Open{kind, slot, what, program_at(slot)->data, std::move(before_text)};
    Step step;
    step.kind = kind;
    step.page = page_;
    step.changes.push_back(Change{slot, {}, nullptr});
    return history_.add(std::move(step));
}

// Compares with the data from the start of the gesture and not from the last frame, so the runs
// always cover the whole change. A step must be open, which begin sees to.
void Model::refresh_open(std::string label) {
    Step& step = history_.steps.back();
    const library::Program* program = program_at(history_.open->slot);
    step.changes.front().runs = diff(history_.open->before, program->data);
    step.label = std::move(label);
    if (history_.open->slot == slot_of(selection_)) schedule_live_send();
}

void Model::set_value(const params::Field& field, int64_t value, std::string_view label) {
    if (viewed()) return;
    const size_t slot = slot_of(selection_);
    const library::Program* program = selected_program();
    if (!program) return;
    const int64_t current = field.get(program->data);
    // Returns before begin, so setting the value already there neither opens a step nor ends
    // another.
    if (current == value) return;
    begin(StepKind::Value, slot, &field, field.format(current));
    field.set(program_mut(slot)->data, value);
    // The text from the start of the gesture is used, so going over 75 to 80 still reads "73 →
    // 80".
    refresh_open(std::string(label) + " " + history_.open->before_text + " \u2192 " + field.format(value) + " (" +
                 place_name(slot) + ")");
}

void Model::rename(std::string_view name) {
    if (viewed()) return;
    const size_t slot = slot_of(selection_);
    const library::Program* program = selected_program();
    if (!program) return;
    // The name is tried on a copy and the bytes are compared, so a name that is stored the same
    // way makes no step.
    library::Program renamed = *program;
    renamed.set_name(name);
    if (renamed.data == program->data) return;
    begin(StepKind::Name, slot, nullptr, program->name());
    program_mut(slot)->set_name(name);
    refresh_open("Name \u201C" + history_.open->before_text + "\u201D \u2192 \u201C" + program_mut(slot)->name() +
                 "\u201D (" + place_name(slot) + ")");
}

// Closes the open step so that later changes start another. If its only change has no runs and no
// replacement, as after a drag from 73 to 80 and back, the step is taken out again.
void Model::end_step() {
    if (!history_.open) return;
    history_.open.reset();
    // A gesture that came back to where it began changed nothing.
    if (history_.done > 0 && history_.done == history_.steps.size() && history_.steps.back().changes.size() == 1 &&
        history_.steps.back().changes.front().runs.empty() && !history_.steps.back().changes.front().replaced) {
        history_.steps.pop_back();
        history_.done = history_.steps.size();
    }
}

// Read steps stay open, as they end with the bank read.
void Model::end_gesture() {
    if (history_.open && (history_.open->kind == StepKind::Value || history_.open->kind == StepKind::Name)) end_step();
}

// Goes back to the revert point as a step of its own, so it can be undone. The point itself stays,
// so a second call finds equal data and does nothing. Edit buffers are left alone.
void Model::revert() {
    if (viewed()) return;
    end_step();
    if (!selection_.is_stored()) return;
    const size_t slot = slot_of(selection_);
    const auto point = revert_points_.find(slot);
    library::Program* program = program_mut(slot);
    if (point == revert_points_.end() || !program || point->second == program->data) return;
    Step step;
    step.kind = StepKind::Revert;
    step.label = "Revert " + place_name(slot);
    step.page = page_;
    // The diff has to be taken before the data is overwritten below.
    step.changes.push_back(Change{slot, diff(program->data, point->second), nullptr});
    program->data = point->second;
    history_.add(std::move(step));
}

void Model::apply_step(const Step& step, bool forward) {
    for (const Change& change : step.changes) {
        if (change.replaced) {
            const Replacement& r = *change.replaced;
            slot_ref(change.slot) = forward ? r.after : r.before;
            // Both entries are cleared before the ones recorded for this direction are put back. A
            // redo that recorded none leaves the slot without them, just as replace did the first
            // time.
            revert_points_.erase(change.slot);
            saved_.erase(change.slot);
            if (!forward && r.revert_before) revert_points_[change.slot] = *r.revert_before;
            if (!forward && r.saved_before) saved_[change.slot] = *r.saved_before;
            if (forward && r.revert_after) revert_points_[change.slot] = *r.revert_after;
            if (forward && r.saved_after) saved_[change.slot] = *r.saved_after;
        }
        library::Program* program = program_mut(change.slot);
        // The step may have emptied the slot, and then there are no bytes to patch.
        if (!program) continue;
        // Saving removed the entry in saved_, so the data is noted before it is patched. With 80
        // saved and an undo to 73, 80 is recorded and the slot shows as unsaved.
        note_original(change.slot);
        for (const ByteRun& run : change.runs) {
            const Bytes& bytes = forward ? run.after : run.before;
            // A run that would reach past the end of the data is skipped.
            if (run.offset + bytes.size() <= program->data.size())
                std::copy(bytes.begin(), bytes.end(), program->data.begin() + run.offset);
        }
    }
    // The first changed slot becomes the selection if it holds a Program; slots recorded with the
    // step are chosen after that.
    const size_t slot = step.slot();
    if (program_at(slot)) selection_ = selection_of(slot);
    if (const std::optional<Chosen>& chosen = forward ? step.chosen_after : step.chosen_before) choose(*chosen);
    page_ = step.page;
    end_name_edit();
    schedule_live_send();
}

void Model::undo() {
    end_step();
    if (!history_.can_undo()) return;
    // Lowered first, as done counts the steps in effect: from 3 it becomes 2, the index of the
    // third step. redo applies the step at done and raises it afterwards.
    --history_.done;
    // Undone, the cut never happened: its Programs are back where they were.
    if (cut_step_ && history_.done <= *cut_step_) forget_cut();
    apply_step(history_.steps[history_.done], false);
}

void Model::redo() {
    end_step();
    if (!history_.can_redo()) return;
    apply_step(history_.steps[history_.done], true);
    ++history_.done;
}

void Model::request_edit_buffer(const sysex::ObjectKind& kind) {
    send_job(midi::job::Request{sysex::request_current(channel_, kind.kind), kind.kind,
                                source_name(edit_buffer_slot(kind))});
}

// An invalid place is dropped without a status, before slot_at could turn it into another slot.
void Model::request_slot(uint8_t bank, uint8_t number, const sysex::ObjectKind& kind) {
    if (!sysex::Slot{bank, number}.valid(kind)) return;
    send_job(midi::job::Request{sysex::request_stored(channel_, kind.kind, bank, number), kind.kind,
                                place_name(slot_at(kind, bank, number))});
}

// Queues one job with a request for each slot of the bank. The kind is remembered because the
// BankRead handler needs it for its text.
void Model::request_bank(uint8_t bank, const sysex::ObjectKind& kind) {
    if (bank >= kind.banks) return;
    std::vector<Bytes> requests;
    for (size_t number = 0; number < kind.per_bank; ++number)
        requests.push_back(sysex::request_stored(channel_, kind.kind, bank, number));
    reading_kind_ = kind.kind;
    const std::string of = kind.kind == sysex::kProgramKind ? "" : " of " + std::string(kind.plural);
    send_job(midi::job::RequestMany{std::move(requests), kind.kind,
                                    std::string("bank ") + sysex::bank_letter(bank) + of, {}});
}

void Model::send() {
    const library::Program* program = selected_program();
    if (!program) return;
    // A Program shown in place of the selection is a Program, whatever is selected.
    send_data(program->data, program->extra, viewed() ? sysex::kProgramObject : edited_kind(selection_.object));
}

// The mode change goes ahead of the dump in the same job, so the two stay together and in order.
// The kind must have a write mode, as it is read without a test.
void Model::send_data(std::span<const uint8_t> data, uint8_t extra, const sysex::ObjectKind& kind) {
    sysex::Dump dump{Bytes(data.begin(), data.end()), false, 0, 0, kind.kind, extra};
    midi::job::Send job{30, {sysex::mode_change(channel_, *kind.write_mode), dump.to_message(channel_)}};
    send_job(midi::Job(std::in_place_type<midi::job::Send>, std::move(job)));
}

// Changes several fields as one closed step, which later edits do not join. Returns false when
// nothing changed: the slot is empty, the values are already there, or a viewed Program stands in
// place of the selected slot.
bool Model::set_values(size_t slot, std::span<const FieldValue> values, std::string label) {
    if (slot == slot_of(selection_) && viewed()) return false;
    library::Program* program = program_mut(slot);
    if (!program) return false;
    end_step();
    // Worked out on a copy, so that old and new bytes can be compared and diffed before the
    // Program is touched.
    Bytes after = with_values(program->data, values);
    if (after == program->data) return false;
    note_original(slot);
    Step step;
    step.kind = StepKind::Value;
    step.label = std::move(label);
    step.page = page_;
    step.changes.push_back(Change{slot, diff(program->data, after), nullptr});
    program->data = std::move(after);
    history_.add(std::move(step));
    if (slot == slot_of(selection_)) schedule_live_send();
    return true;
}

void Model::write(uint8_t bank, uint8_t number) {
    if (viewed() || !selected_program()) return;
    const sysex::ObjectKind& kind = edited_kind(selection_.object);
    if (!sysex::Slot{bank, number}.valid(kind))
        return set_status("There is no " + std::string(kind.name) + " slot " + sysex::slot_name(bank, number) + ".",
                          StatusKind::Error);
    // A single write is a range of one, so it goes the same way as a longer one.
    write_range({slot_of(selection_)}, slot_at(kind, bank, number));
}

// Each call moves the due time on: edits at 0, 100 and 200 ms lead to one send, due at 340 ms.
void Model::schedule_live_send() {
    if (live_ && connection_) live_due_ = options_.now() + kLiveDelay;
}

void Model::tick() {
    if (live_due_ && options_.now() >= *live_due_) {
        // Cleared before sending, so one due time gives one send.
        live_due_.reset();
        send();
    }
}

void Model::mark_saved(const std::vector<size_t>& slots) {
    // Without an entry the slot counts as saved, and the next edit notes the data of that moment.
    // Revert points are kept, so Revert still goes back to what was read.
    for (size_t slot : slots) saved_.erase(slot);
}

// Puts another Program, or none, into a slot and adds what it held to the step, with its revert
// point and saved state. The caller adds the step to the history, and only if it has changes.
void Model::replace(Step& step, size_t slot, std::optional<library::Program> program) {
    ++changes_;
    std::optional<library::Program>& target = slot_ref(slot);
    // Filling an empty slot loses nothing, so it is no step of its own.
    if (target) {
        auto replacement = std::make_unique<Replacement>();
        replacement->before = std::move(target);
        // A copy, because the Program itself is moved into the slot below.
        replacement->after = program;
        if (auto point = revert_points_.find(slot); point != revert_points_.end())
            replacement->revert_before = point->second;
        if (auto point = saved_.find(slot); point != saved_.end()) replacement->saved_before = point->second;
        step.changes.push_back(Change{slot, {}, std::move(replacement)});
    }
    target = std::move(program);
    forget_cut(slot);
    // The new Program is what Revert goes back to, and has nothing to lose.
    revert_points_.erase(slot);
    saved_.erase(slot);
}

}  // namespace model
