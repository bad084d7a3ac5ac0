// Choosing rows of the program list and rearranging their Programs, each change one step.
#include "model/arrange.hpp"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "model/model.hpp"

namespace model {

namespace {

// Returns a copy, so the value stays good after the map changes. Nothing means that no entry
// exists, which is not the same as an entry of empty bytes.
std::optional<Bytes> entry(const std::map<size_t, Bytes>& points, size_t slot) {
    const auto found = points.find(slot);
    if (found == points.end()) return std::nullopt;
    return found->second;
}

// "Not pasted: 3 Programs from E126 on would run past E127, the last slot."
std::string past_the_end(const char* what, size_t count, size_t start) {
    return std::string("Not ") + what + ": " + objects_text(count, start) + " from " + place_name(start) +
           " on would run past " + place_name(edit_buffer_slot(kind_of(start)) - 1) + ", the last slot.";
}

// One past the last stored slot of the slot's kind; zero for no stored slot.
size_t stored_end(size_t slot) {
    // The edit buffer's slot follows the last stored slot of its kind, so it serves as the
    // exclusive end. Zero lets callers refuse edit buffers and out-of-range slots with the same
    // comparison.
    return is_edit_buffer(slot) || slot >= kSlotCount ? 0 : edit_buffer_slot(kind_of(slot));
}

}  // namespace

std::string programs_text(size_t count) { return sysex::count_of(count, sysex::kProgramObject); }

std::string objects_text(size_t count, size_t slot) { return sysex::count_of(count, kind_of(slot)); }

std::string slots_text(const std::vector<size_t>& slots) {
    // Combination slots are numbered above the Program slots, so one comparison sorts the list.
    // Two Program slots and one Combination slot are named together, joined by "and"; an empty
    // list is worded as a count of zero Programs.
    const auto combinations =
        static_cast<size_t>(std::count_if(slots.begin(), slots.end(), [](size_t s) { return s >= kFirstCombinationSlot; }));
    const size_t programs = slots.size() - combinations;
    if (combinations == 0) return programs_text(programs);
    const std::string of = sysex::count_of(combinations, sysex::kCombinationObject);
    return programs == 0 ? of : programs_text(programs) + " and " + of;
}

// Expects `chosen` in ascending order: its front and back are taken as the lowest and highest row.
// The rows move together or not at all.
std::optional<Plan> plan_shift(const std::vector<size_t>& chosen, size_t selected, int by) {
    if (chosen.empty() || (by != -1 && by != 1)) return std::nullopt;
    if (stored_end(chosen.front()) == 0 || kind_of(chosen.front()).kind != kind_of(chosen.back()).kind)
        return std::nullopt;
    // Moving up needs a slot before the first chosen row, moving down one after the last. With
    // E127 chosen as the last slot, no chosen row moves down.
    if (by < 0 ? chosen.front() == first_slot(kind_of(chosen.front())) : chosen.back() + 1 >= stored_end(chosen.back()))
        return std::nullopt;
    const size_t low = by < 0 ? chosen.front() - 1 : chosen.front();
    const size_t high = by < 0 ? chosen.back() : chosen.back() + 1;
    // holder[i]: the slot whose Program ends up in slot low + i. Each chosen slot changes
    // place with its neighbour, nearest the direction of travel first.
    std::vector<size_t> holder(high - low + 1);
    std::iota(holder.begin(), holder.end(), low);
    // Rows 5 and 6 moving up: holder starts as 4, 5, 6 for slots 4 to 6, becomes 5, 4, 6 and then
    // 5, 6, 4, so the Program of slot 4 ends in slot 6. Taken in the other order, row 6 would
    // trade with 5 first and the block would break up.
    if (by < 0)
        for (size_t slot : chosen) std::swap(holder[slot - 1 - low], holder[slot - low]);
    else
        for (auto slot = chosen.rbegin(); slot != chosen.rend(); ++slot)
            std::swap(holder[*slot - low], holder[*slot + 1 - low]);
    Plan plan;
    // Slots that keep their Program get no placement. Rows 5 and 9 moving up touch slots 4, 5, 8
    // and 9, while 6 and 7 stay out of the step.
    for (size_t i = 0; i < holder.size(); ++i)
        if (holder[i] != low + i) plan.placements.push_back({low + i, Placement::From::Slot, holder[i]});
    for (size_t slot : chosen) plan.chosen.push_back(by < 0 ? slot - 1 : slot + 1);
    plan.selected = by < 0 ? selected - 1 : selected + 1;
    return plan;
}

std::optional<Plan> plan_paste(size_t start, size_t count) {
    // The subtraction gives the room from `start` to the end of its kind. std::min keeps the
    // unsigned result from wrapping: a start that is no stored slot has an end of zero, hence no
    // room. From E126, with E127 last, there is room for two.
    if (count == 0 || count > stored_end(start) - std::min(start, stored_end(start))) return std::nullopt;
    Plan plan;
    for (size_t i = 0; i < count; ++i) {
        plan.placements.push_back({start + i, Placement::From::Clipboard, i});
        plan.chosen.push_back(start + i);
    }
    plan.selected = start;
    return plan;
}

// The sources land side by side from `target` on, in the order given, so gaps between them close.
// Moving 2 and 5 to 3 fills slot 3 from 2 and slot 4 from 5, then empties 2 and 5.
std::optional<Plan> plan_drop(const std::vector<size_t>& sources, size_t target, bool copy) {
    const size_t count = sources.size();
    if (count == 0 || count > stored_end(target) - std::min(target, stored_end(target))) return std::nullopt;
    Plan plan;
    for (size_t i = 0; i < count; ++i) {
        const size_t slot = target + i;
        plan.chosen.push_back(slot);
        if (sources[i] == slot) continue;  // already there
        plan.placements.push_back({slot, copy ? Placement::From::CopyOf : Placement::From::Slot, sources[i]});
    }
    // A source inside the target range must not be emptied: that slot either keeps its own Program
    // or receives another one. Moving 3 and 5 to 3 leaves 3 alone, fills 4 and empties just 5.
    if (!copy)
        for (size_t source : sources)
            if (source < target || source >= target + count) plan.placements.push_back({source, Placement::From::Nothing, 0});
    plan.selected = target;
    return plan;
}

// Needs no spare slot, because carry_out() reads both Programs before it places either. The choice
// goes along with the Program that came from `from`.
Plan plan_swap(size_t from, size_t to) {
    Plan plan;
    plan.placements = {{from, Placement::From::Slot, to}, {to, Placement::From::Slot, from}};
    plan.chosen = {to};
    plan.selected = to;
    return plan;
}

// Maps the old slot of a moved Program to its new one; swapping 3 and 8 gives 3 to 8 and 8 to 3.
// Copies and given Programs add no entry, so references stay with the original. An empty slot that
// takes part in a shift is left out through `holds`, and a clipboard Program counts if its cut
// slot is still remembered.
library::Relocation relocation_of(const Plan& plan, const std::function<bool(size_t)>& holds,
                                  std::span<const std::optional<size_t>> cut_from) {
    library::Relocation relocation;
    for (const Placement& placement : plan.placements) {
        std::optional<size_t> from;
        if (placement.from == Placement::From::Slot && holds(placement.index)) from = placement.index;
        if (placement.from == Placement::From::Clipboard && placement.index < cut_from.size())
            from = cut_from[placement.index];
        if (from) relocation[*from] = placement.slot;
    }
    return relocation;
}

// Choosing.

void Model::show(size_t slot) {
    // An empty slot does not go through select(): the gesture is ended and the selection set right
    // here.
    if (program_at(slot)) return select(selection_of(slot));
    end_gesture();
    selection_ = selection_of(slot);
}

void Model::choose(const Chosen& chosen) {
    selection_ = selection_of(chosen.selected);
    chosen_ = std::set<size_t>(chosen.slots.begin(), chosen.slots.end());
    // The next Range pick starts from this row.
    anchor_ = chosen.selected;
}

// `shown` gives the rows in the order they are listed, which is what a range runs along. Edit
// buffers and slots out of range are ignored.
void Model::pick(size_t slot, PickHow how, const std::vector<size_t>& shown) {
    if (stored_end(slot) == 0) return;
    std::vector<size_t> current = selected_slots();
    // Rows of two kinds are never chosen together: a click on the other kind starts afresh.
    if (!current.empty() && kind_of(current.front()).kind != kind_of(slot).kind) {
        current.clear();
        how = PickHow::Only;
    }
    switch (how) {
        case PickHow::Only:
            chosen_ = {slot};
            anchor_ = slot;
            break;
        case PickHow::Toggle:
            chosen_ = std::set<size_t>(current.begin(), current.end());
            // Set even when the row is about to be taken out. A later Range pick then finds the
            // anchor outside the choice and starts from the selection instead.
            anchor_ = slot;
            if (!chosen_.contains(slot)) {
                chosen_.insert(slot);
                break;
            }
            // The last chosen row stays: the selection is always one of them.
            if (chosen_.size() == 1) return;
            chosen_.erase(slot);
            if (slot == slot_of(selection_)) {
                // The selected row has just been removed, so the selection goes to the next higher
                // chosen slot, or to the highest one left. With 4, 7 and 9 chosen, removing 7
                // selects 9 and removing 9 selects 7. The size check above guarantees that a row
                // remains.
                const auto next = chosen_.lower_bound(slot);
                show(next != chosen_.end() ? *next : *std::prev(next));
            }
            // Returning here skips the show() at the end, which would select the row just removed.
            return;
        case PickHow::Range: {
            const bool anchored = std::find(current.begin(), current.end(), anchor_) != current.end();
            // The range starts at the anchor while that is still chosen, at the clicked row when
            // nothing is chosen, and otherwise at the selection.
            const size_t from = anchored ? anchor_ : current.empty() ? slot : slot_of(selection_);
            std::vector<size_t> rows = shown;
            // Without a listing, the range runs over all stored slots of the clicked row's kind.
            if (rows.empty()) {
                rows.resize(stored_end(slot) - first_slot(kind_of(slot)));
                std::iota(rows.begin(), rows.end(), first_slot(kind_of(slot)));
            }
            const auto a = std::find(rows.begin(), rows.end(), from);
            const auto b = std::find(rows.begin(), rows.end(), slot);
            anchor_ = from;
            // One end is not among the listed rows, so there is no range to follow and the clicked
            // row is chosen alone.
            if (a == rows.end() || b == rows.end()) {
                chosen_ = {slot};
                anchor_ = slot;
                break;
            }
            // The set is filled from positions in the list, not from slot numbers: with rows 3,
            // 10, 12 and 20 listed, a range from 12 to 3 takes 3, 10 and 12. Ordering the two
            // iterators makes it work in both directions, and the +1 includes the far end.
            chosen_ = std::set<size_t>(std::min(a, b), std::max(a, b) + 1);
            break;
        }
    }
    show(slot);
}

void Model::pick_all(const std::vector<size_t>& shown) {
    std::vector<size_t> rows;
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(rows), [&](size_t s) {
        // The first listed row decides the kind, so a mixed list yields rows of that kind. An
        // empty list never gets here, which keeps front() valid.
        return stored_end(s) != 0 && kind_of(s).kind == kind_of(shown.front()).kind;
    });
    if (rows.empty()) return;
    // A selection that is among the rows stays where it is. Otherwise it moves to the first row
    // holding a Program, or to the first row when all are empty.
    const bool listed = selection_.is_stored() && std::find(rows.begin(), rows.end(), slot_of(selection_)) != rows.end();
    if (!listed) {
        const auto occupied = std::find_if(rows.begin(), rows.end(), [&](size_t s) { return program_at(s); });
        show(occupied != rows.end() ? *occupied : rows.front());
    }
    chosen_ = std::set<size_t>(rows.begin(), rows.end());
    anchor_ = slot_of(selection_);
}

// Rearranging.

void Model::carry_out(const Plan& plan, std::string label, std::span<const library::Program> given) {
    // Dropping rows where they already are gives an empty plan, and that must leave no step in the
    // history.
    if (plan.placements.empty()) return;
    end_step();
    // Everything is read before anything is placed: a source may be a target too.
    struct Incoming {
        std::optional<library::Program> program;
        std::optional<Bytes> revert;
    };
    std::vector<Incoming> incoming;
    for (const Placement& placement : plan.placements) {
        // A Program moved from a slot brings its revert point along; copies, pasted Programs and
        // given ones start without one. The index of a Given placement is not checked here, so the
        // caller must keep it within `given`.
        switch (placement.from) {
            case Placement::From::Slot:
                incoming.push_back({slot_ref(placement.index), entry(revert_points_, placement.index)});
                break;
            case Placement::From::CopyOf: incoming.push_back({slot_ref(placement.index), std::nullopt}); break;
            case Placement::From::Clipboard: incoming.push_back({clipboard_.at(placement.index), std::nullopt}); break;
            case Placement::From::Given: incoming.push_back({given[placement.index], std::nullopt}); break;
            case Placement::From::Nothing: incoming.push_back({}); break;
        }
    }
    Step step;
    step.kind = StepKind::Arrange;
    step.label = std::move(label);
    step.page = page_;
    step.chosen_before = Chosen{slot_of(selection_), selected_slots()};
    for (size_t i = 0; i < plan.placements.size(); ++i) {
        const size_t slot = plan.placements[i].slot;
        auto replacement = std::make_unique<Replacement>();
        replacement->before = slot_ref(slot);
        replacement->after = std::move(incoming[i].program);
        replacement->revert_before = entry(revert_points_, slot);
        // When Program 3 moves to an empty slot 4 and neither has a saved entry, slot 3 gets its
        // old bytes as the saved state and slot 4 gets empty bytes, so both differ from what is
        // saved.
        replacement->saved_before = entry(saved_, slot);
        replacement->revert_after = std::move(incoming[i].revert);
        // The slot in the file or the M50 still holds what it held: a new Program here
        // is a change to save, and an empty slot that held none is not.
        replacement->saved_after = replacement->saved_before
                                       ? *replacement->saved_before
                                       : replacement->before ? replacement->before->data : Bytes{};
        step.changes.push_back(Change{slot, {}, std::move(replacement)});
    }
    step.chosen_after = Chosen{plan.selected, plan.chosen};
    // The kind of the first placement decides for the whole plan whether references are followed.
    const bool programs = kind_of(plan.placements.front().slot).kind == sysex::kProgramKind;
    if (follow_ && programs) {
        const auto holds = [&](size_t slot) { return program_at(slot) != nullptr; };
        // Has to run before the step is applied, since `holds` asks about the old places, and
        // before the cut slots are forgotten below, since a paste is traced through them. The
        // changes join the same step as the move.
        const auto [combinations, players] = follow(step, relocation_of(plan, holds, cut_from_));
        std::string followers;
        if (combinations > 0) followers = sysex::count_of(combinations, sysex::kCombinationObject);
        if (players > 0) followers += (followers.empty() ? "" : " and ") + programs_text(players);
        // The verb goes by the sum: one Combination alone "follows", one Combination and one
        // Program "follow".
        if (!followers.empty()) step.label += "; " + followers + (combinations + players == 1 ? " follows" : " follow");
    }
    // The slots cut from were what a paste re-points from; a slot filled since holds another Program.
    if (programs)
        for (const Placement& placement : plan.placements)
            if (placement.from != Placement::From::Nothing) forget_cut(placement.slot);
    apply_step(history_.add(std::move(step)), true);
}

// Appends the re-pointing changes to the step and returns how many Combinations and how many
// Programs they concern.
std::pair<size_t, size_t> Model::follow(Step& step, const library::Relocation& relocation) {
    if (relocation.empty()) return {0, 0};
    size_t combinations = 0, programs = 0;
    for (size_t slot = kFirstCombinationSlot; slot < kCombinationEditBufferSlot; ++slot) {
        const library::Program* combination = program_at(slot);
        if (!combination) continue;
        // Re-pointing works on a copy, so the change can be recorded as a difference and the
        // stored bytes stay untouched until the step is applied.
        Bytes repointed = combination->data;
        if (library::repoint_combination(repointed, relocation) == 0) continue;
        step.changes.push_back(Change{slot, diff(combination->data, repointed), nullptr});
        ++combinations;
    }
    // A Program's drum track can play another Program; one switched off plays none, and
    // stays as it is. One that lands somewhere in this step is re-pointed as it lands (a
    // change of bytes after a replacement would be undone onto the slot's old Program);
    // one that stays is changed where it is.
    const auto plays = [&](const library::Program& program) {
        return library::program_drum_track(program.data, library_).what != library::Plays::What::Off;
    };
    std::set<size_t> placed;
    for (Change& change : step.changes) {
        if (!change.replaced || change.slot >= kEditBufferSlot) continue;
        // The step is not applied yet, so program_at() still returns the old Program of a slot
        // being replaced. Noting the slot, even one that is emptied, keeps the loop below from
        // adding a second change to it.
        placed.insert(change.slot);
        std::optional<library::Program>& after = change.replaced->after;
        if (after && plays(*after) && library::repoint_program(after->data, relocation) > 0) ++programs;
    }
    for (size_t slot = 0; slot < kEditBufferSlot; ++slot) {
        const library::Program* program = program_at(slot);
        if (!program || placed.contains(slot) || !plays(*program)) continue;
        Bytes repointed = program->data;
        if (library::repoint_program(repointed, relocation) == 0) continue;
        step.changes.push_back(Change{slot, diff(program->data, repointed), nullptr});
        ++programs;
    }
    return {combinations, programs};
}

// Without a slot, all origins and the cut step are forgotten. Entries are reset rather than erased
// because their positions match those of the clipboard.
void Model::forget_cut(std::optional<size_t> slot) {
    for (std::optional<size_t>& from : cut_from_)
        if (!slot || from == slot) from.reset();
    if (!slot) cut_step_.reset();
}

void Model::move_chosen(int by) {
    const std::vector<size_t> chosen = selected_slots();
    // Chosen empty slots shift along with the others but are not counted in the label. If all are
    // empty, nothing happens.
    const auto programs = std::count_if(chosen.begin(), chosen.end(), [&](size_t s) { return program_at(s); });
    if (programs == 0) return;
    const std::optional<Plan> plan = plan_shift(chosen, slot_of(selection_), by);
    if (!plan) return;  // at the first or the last slot
    carry_out(*plan, "Move " + objects_text(static_cast<size_t>(programs), chosen.front()) + " to " +
                         place_name(plan->chosen.front()));
}

void Model::copy_chosen() {
    const std::vector<size_t> chosen = selected_slots();
    std::vector<library::Program> copied;
    for (size_t slot : chosen)
        if (const library::Program* program = program_at(slot)) copied.push_back(*program);
    // Choosing just empty slots leaves the earlier clipboard as it was. Otherwise empty slots are
    // dropped: copying 3 and 5 with 4 empty pastes as two neighbours.
    if (copied.empty()) return;
    clipboard_ = std::move(copied);
    // The originals stay in place, so a paste of copies has no references to move. One empty entry
    // per Program keeps the two lists in step.
    cut_from_.assign(clipboard_.size(), std::nullopt);
    cut_step_.reset();
    clipboard_kind_ = kind_of(chosen.front()).kind;
    set_status("Copied " + objects_text(clipboard_.size(), chosen.front()) + ".", StatusKind::Success);
}

void Model::cut_chosen() {
    const std::vector<size_t> chosen = selected_slots();
    Plan plan;
    for (size_t slot : chosen)
        if (program_at(slot)) plan.placements.push_back({slot, Placement::From::Nothing, 0});
    if (plan.placements.empty()) return;
    // Must come before carry_out(), which empties the slots. It collects the same occupied slots
    // in the same order as the plan, so the origins set next match the clipboard by position. They
    // survive the cut itself because carry_out() forgets no slot that is being emptied.
    copy_chosen();
    cut_from_.clear();
    for (const Placement& emptied : plan.placements) cut_from_.push_back(emptied.slot);
    plan.chosen = chosen;
    plan.selected = slot_of(selection_);
    const std::string cut = "Cut " + objects_text(plan.placements.size(), chosen.front());
    carry_out(plan, cut + " from " + place_name(plan.placements.front().slot));
    // The index of the step carry_out() has just added.
    cut_step_ = history_.done - 1;
    // Replaces the "Copied" message that copy_chosen() set.
    set_status(cut + ".", StatusKind::Success);
}

void Model::paste() {
    if (clipboard_.empty()) return set_status("Nothing to paste: copy Programs first.", StatusKind::Error);
    if (!selection_.is_stored()) return set_status("Choose a slot to paste into.", StatusKind::Error);
    const sysex::ObjectKind& kind = clipboard_kind();
    if (selection_.object != kind.kind)
        return set_status("The clipboard holds " + std::string(kind.plural) + ": choose a " + std::string(kind.name) +
                              " slot to paste into.",
                          StatusKind::Error);
    const size_t start = slot_of(selection_);
    // All of the clipboard fits or nothing is pasted. Occupied slots in the range are overwritten,
    // and the clipboard is kept for another paste.
    const std::optional<Plan> plan = plan_paste(start, clipboard_.size());
    if (!plan) return set_status(past_the_end("pasted", clipboard_.size(), start), StatusKind::Error);
    const std::string pasted = objects_text(clipboard_.size(), start);
    carry_out(*plan, "Paste " + pasted + " at " + place_name(start));
    set_status("Pasted " + pasted + " at " + place_name(start) + ".", StatusKind::Success);
}

void Model::drop(const std::vector<size_t>& from, size_t to, bool copy) {
    std::vector<size_t> sources;
    if (stored_end(to) == 0) return;
    // The set removes duplicates and puts the sources in slot order, whatever order they came in.
    // An equal stored_end() means the same kind, so sources of the other kind, edit buffers and
    // empty slots drop out.
    for (size_t slot : std::set<size_t>(from.begin(), from.end()))
        if (stored_end(slot) == stored_end(to) && program_at(slot)) sources.push_back(slot);
    if (sources.empty()) return;
    // A single Program moved onto another trades places with it, so neither is lost. Copies and
    // moves of several Programs overwrite what the target slots held.
    if (!copy && sources.size() == 1 && sources.front() != to && program_at(to))
        return carry_out(plan_swap(sources.front(), to),
                         "Swap " + place_name(sources.front()) + " and " + place_name(to));
    const std::optional<Plan> plan = plan_drop(sources, to, copy);
    if (!plan) return set_status(past_the_end(copy ? "copied" : "moved", sources.size(), to), StatusKind::Error);
    carry_out(*plan, (copy ? "Copy " : "Move ") + objects_text(sources.size(), to) + " to " + place_name(to));
}

void Model::place(const library::Program& program, size_t to) {
    // Accepts stored Program slots alone; the Program edit buffer and the Combination slots lie at
    // or above this limit.
    if (to >= kEditBufferSlot) return;
    const std::string label = "Copy \u201C" + program.name() + "\u201D to " + place_name(to);
    carry_out(Plan{{{to, Placement::From::Given, 0}}, {to}, to}, label, std::span(&program, 1));
    set_status(label + ".", StatusKind::Success);
}

void Model::place_all(const request::PlaceAll& request) {
    // The choice and the selection stay as they are, wherever the Programs land.
    Plan plan{{}, selected_slots(), slot_of(selection_)};
    // Surplus entries in the longer list are ignored. The placement keeps the index `i`, so a
    // skipped slot does not shift the pairing of the later ones.
    for (size_t i = 0; i < request.slots.size() && i < request.programs.size(); ++i)
        if (request.slots[i] < kSlotCount && !is_edit_buffer(request.slots[i]))
            plan.placements.push_back({request.slots[i], Placement::From::Given, i});
    carry_out(plan, request.label, request.programs);
}

}  // namespace model
