// The Write dialog: which Programs go where in the M50's memory, and how the write goes.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "model/arrange.hpp"
#include "model/range_write.hpp"

namespace app {

namespace {


// The dialog's title, by what it writes: "Write 1 Program…", "Write 128 Combinations…".
std::string write_title(size_t count, const sysex::ObjectKind& kind) {
    return "Write " + sysex::count_of(count, kind) + "\u2026";
}

// "Also written, as they now play these Programs: Combination A000. Also written, to its own
// slot, a moved Program now played in place of another: A000."
std::string joined_text(const model::Joining& joining) {
    const auto named = [](const std::vector<size_t>& slots) {
        // Only the first three slots are named and the rest counted: five slots give three names
        // and " and 2 more".
        constexpr size_t kNamed = 3;
        std::string names;
        for (size_t j = 0; j < slots.size() && j < kNamed; ++j) names += (j ? ", " : "") + model::place_name(slots[j]);
        if (slots.size() > kNamed) names += " and " + std::to_string(slots.size() - kNamed) + " more";
        return names;
    };
    std::string text;
    if (!joining.players.empty()) text = "Also written, as they now play these Programs: " + named(joining.players) + ".";
    // The leading space parts this sentence from the one about players, so it is left out when
    // that one was not written.
    if (!joining.moved.empty())
        text += std::string(text.empty() ? "" : " ") +
                (joining.moved.size() == 1 ? "Also written, to its own slot, a moved Program now played in place of another: "
                                           : "Also written, to their own slots, moved Programs now played in place of others: ") +
                named(joining.moved) + ".";
    return text;
}

// The slots of the kind with unsaved changes that hold something to write: an emptied slot
// has nothing, and the edit buffer no slot of its own.
std::vector<size_t> changed_slots(const model::Model& model, const sysex::ObjectKind& kind) {
    std::vector<size_t> slots;
    // Slots of every kind share one numbering, and unsaved_slots is not limited to one kind, so
    // each slot's kind is compared here. One write carries a single kind.
    for (size_t slot : model.unsaved_slots())
        if (model::kind_of(slot).kind == kind.kind && !model::is_edit_buffer(slot) && model.program_at(slot))
            slots.push_back(slot);
    return slots;
}

}  // namespace

// Draws the one window of the whole write, frame by frame. Until the model has a range write it
// shows write_choices, and from then on write_progress. The model is never changed from here: what
// the user decides goes out through ask, and write_view holds whether the dialog is open and what
// is chosen in it.
void App::write_dialog() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The place is set only in the frame the window appears, so it can be dragged afterwards. The
    // pivot of 0.5, 0.5 puts the window's centre, not its corner, at half the width and 40% of the
    // height.
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.4f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    // A run under way is cancelled from within the dialog, never closed away.
    const bool running = model.range_write() && model.range_write()->running();
    bool open = true;
    // Joined targets are taken off so that the title counts only what was chosen: 5 targets of
    // which 2 joined make "Write 3 Programs…".
    const size_t count = model.range_write() ? model.range_write()->targets.size() - model.range_write()->joined
                                             : write_sources().slots.size();
    // During a run the kind comes from what is being written, since the selection may have moved
    // to another kind meanwhile.
    const sysex::ObjectKind& kind = model.range_write() ? model::kind_of(model.range_write()->sources.front())
                                                        : model::edited_kind(model.selection().object);
    const std::string title = write_title(count, kind);
    // One window whatever its title says.
    if (!ImGui::Begin((title + "###write").c_str(), running ? nullptr : &open,
                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                          ImGuiWindowFlags_NoSavedSettings)) {
        // ImGui wants End after every Begin, even one that returned false because nothing of the
        // window is visible.
        ImGui::End();
        if (!open) ask(model::request::WriteChoice{model::request::WriteChoice::Choice::Close});
        write_view.open = open;
        return;
    }
    {
        // The title bar and its close button, so tests can find them.
        const ImVec2 title_min = ImGui::GetItemRectMin(), title_max = ImGui::GetItemRectMax();
        ui::record_rect(ui::Kind::Label, "write title", title, title_min, title_max, ImGui::IsItemHovered());
        const ImVec2 window_min = ImGui::GetWindowPos();
        const ImVec2 window_size = ImGui::GetWindowSize();
        ui::record_rect(ui::Kind::Label, "write window", title, window_min,
                        ImVec2(window_min.x + window_size.x, window_min.y + window_size.y), false);
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        const float font = ImGui::GetFontSize();
        // ImGui draws the close button itself inside Begin and gives no rectangle for it, so its
        // place is worked out from the title bar's right end, the font size and the padding.
        const ImVec2 close_min(title_max.x - pad.x - font, title_min.y);
        if (!running)
            ui::record_rect(ui::Kind::Button, "##close", "", close_min,
                            ImVec2(close_min.x + font + pad.x * 2, close_min.y + font + pad.y * 2), false);
    }
    // A run that has ended still counts here, so its result stays on show until it is dismissed.
    if (model.range_write())
        write_progress();
    else
        write_choices();
    ImGui::End();
    // Reached by the title bar's close button. The Cancel button of write_choices clears
    // write_view.open by itself and sends no request.
    if (!open) {
        ask(model::request::WriteChoice{model::request::WriteChoice::Choice::Close});
        write_view.open = false;
    }
}

// Worked out afresh on each call from the scope and the current selection. The title and
// write_choices both use it, so their counts agree. Empty slots are left out in every scope, and
// the list may come back empty, which write_choices turns into a refusal.
WriteSources App::write_sources() const {
    WriteSources sources;
    const Selection shown = model.selection();
    const sysex::ObjectKind& kind = model::edited_kind(shown.object);
    switch (write_view.scope) {
        case WriteView::Scope::This:
            if (model.selected_program()) sources.slots = {model::slot_of(shown)};
            break;
        case WriteView::Scope::Selected:
            for (size_t slot : model.selected_slots())
                if (model.program_at(slot)) sources.slots.push_back(slot);
            break;
        case WriteView::Scope::Bank:
            // A shown bank this kind does not have ends the loop at once, so slot_at is not asked
            // for a bank beyond the kind's last.
            for (size_t number = 0; number < kind.per_bank && shown_bank < kind.banks; ++number)
                if (model.program_at(model::slot_at(kind, shown_bank, number)))
                    sources.slots.push_back(model::slot_at(kind, shown_bank, number));
            // Only the bank scope asks for its gaps to be kept. The flag goes to range_targets
            // and, for a write to other slots, into the request too, so that the targets shown and
            // those asked for rest on the same rule.
            sources.keep_gaps = true;
            break;
        case WriteView::Scope::Changed:
            sources.slots = changed_slots(model, kind);
            break;
    }
    return sources;
}

namespace {

// "B010 Soft Pad": a slot by its place and the name the library holds there.
std::string slot_and_name(const model::Model& model, size_t slot) {
    // A slot the library holds nothing for still gets a text, because the M50 may have something
    // there that the write would replace.
    const library::Program* program = model.program_at(slot);
    return model::place_name(slot) + " " + (program ? program->name() : std::string("(not loaded)"));
}

}  // namespace

// Draws the choices and works out their consequences in the same pass: sources, then targets or a
// refusal, then the texts, and last the request if Write was pressed. Nothing is remembered
// between frames but write_view, so a changed selection shows at once.
void App::write_choices() {
    const WriteSources sources = write_sources();
    const Selection shown = model.selection();
    // One write is of one kind: the selection's.
    const sysex::ObjectKind& kind = model::edited_kind(shown.object);
    const std::string name(kind.name), plural(kind.plural);
    size_t selected = 0;
    // Counts as write_sources does, leaving out empty slots, so that the number in the list is the
    // number that would be written.
    for (size_t slot : model.selected_slots()) selected += model.program_at(slot) != nullptr;
    size_t in_bank = 0;
    for (size_t number = 0; number < kind.per_bank && shown_bank < kind.banks; ++number)
        in_bank += model.program_at(model::slot_at(kind, shown_bank, number)) != nullptr;
    const size_t changed = changed_slots(model, kind).size();
    // These stand in the order of WriteView::Scope: the scope is cast to an index into this list
    // and the picked index is cast back. A scope added or moved in one must be added or moved in
    // the other.
    const std::vector<std::string> scopes = {
        "This " + name + " (" + model::place_name(model::slot_of(shown)) + ")",
        "The selected " + plural + " (" + std::to_string(selected) + ")",
        std::string("Bank ") + sysex::bank_letter(shown_bank) + " (" + sysex::count_of(in_bank, kind) + ")",
        "Changed " + plural + " (" + std::to_string(changed) + ")"};
    ui::label(plural + " to write:", colour::text_muted);
    ImGui::SameLine();
    const int scope = ui::combo("##scope", scopes[static_cast<size_t>(write_view.scope)], px(260), scopes,
                                static_cast<int>(write_view.scope));
    // A negative result means nothing was picked in this frame. The sources above were read with
    // the earlier scope; the next frame reads them with the new one.
    if (scope >= 0) write_view.scope = static_cast<WriteView::Scope>(scope);

    const bool one = write_view.scope == WriteView::Scope::This;
    ui::label(one ? "This sends the " + name + " to the M50's edit buffer, then stores it:"
                  : "Each " + name + " goes to the M50's edit buffer, then is stored:",
              colour::text_muted);
    // The edit buffer has no slot of its own to go back to.
    const bool own_slot = !(one && !shown.is_stored());
    const bool elsewhere = write_view.elsewhere || !own_slot;
    if (own_slot) {
        const std::vector<std::string> wheres =
            one ? std::vector<std::string>{"In its own slot", "In another slot:"}
                : std::vector<std::string>{"Each in its own slot", "In other slots, from:"};
        const int where = ui::combo("##where", wheres[elsewhere], px(180), wheres, elsewhere);
        if (where >= 0) write_view.elsewhere = where == 1;
    }
    if (elsewhere) {
        if (own_slot) ImGui::SameLine();
        std::vector<std::string> banks;
        for (size_t bank = 0; bank < kind.banks; ++bank) banks.push_back(std::string("Bank ") + sysex::bank_letter(bank));
        // The bank may have been picked while a kind with more banks was selected. With 4 banks, a
        // remembered bank 5 becomes 3, the last, before it is used for a letter or a slot.
        if (write_view.bank >= kind.banks) write_view.bank = static_cast<uint8_t>(kind.banks - 1);
        const std::string preview = "Bank " + std::string(1, sysex::bank_letter(write_view.bank));
        const int picked = ui::combo("##wb", preview, px(60), banks, write_view.bank, {},
                                     ImGuiComboFlags_NoArrowButton);
        if (picked >= 0) write_view.bank = static_cast<uint8_t>(picked);
        ImGui::SameLine();
        int number = write_view.number;
        ImGui::SetNextItemWidth(px(60));
        // At 0.25 a pixel, the number moves by one for every four pixels dragged. AlwaysClamp
        // holds typed numbers to 0–127 as well.
        if (ImGui::DragInt("##wn", &number, 0.25f, 0, 127, "%03d", ImGuiSliderFlags_AlwaysClamp))
            write_view.number = static_cast<uint8_t>(std::clamp(number, 0, 127));
        char shown_number[8];
        std::snprintf(shown_number, sizeof shown_number, "%03d", write_view.number);
        ui::record(ui::Kind::TextField, "##wn", shown_number);
    }

    // For a write into own slots this is no target: it is only handed to objects_text.
    const size_t start = model::slot_at(kind, write_view.bank, write_view.number);
    std::optional<std::string> refused;
    // Checked first because the texts below take the first and last target, which need at least
    // one source.
    if (sources.slots.empty()) refused = "There is no " + name + " to write.";
    else if (elsewhere) refused = model::range_refusal(sources.span(), start);
    // Empty when refused, so everything below that reads front() or back() sits behind a test of
    // refused. Without a start, each source's target is its own slot.
    const std::vector<size_t> targets =
        refused ? std::vector<size_t>{}
                : model::range_targets(sources.slots, elsewhere ? std::optional(start) : std::nullopt, sources.keep_gaps);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(420));
    if (refused) {
        ui::label(*refused, colour::error);
        ui::name_last("write refused");
    } else if (!elsewhere) {
        ui::label(targets.size() == 1 ? "Into " + model::place_name(targets.front()) + ", its own slot."
                                      : model::objects_text(targets.size(), start) + " into their own slots, " +
                                            model::place_name(targets.front()) + "–" +
                                            model::place_name(targets.back()) + ".",
                  colour::text_muted);
        ui::name_last("write range");
    } else {
        if (sources.span() > 1) {
            // The count is of the objects written, the range of all the places they stretch over,
            // gaps included: a span of 6 from 010 ends at 015, however many of the six are filled.
            ui::label(model::objects_text(sources.slots.size(), start) + " into " + model::place_name(start) + "–" +
                          model::place_name(start + sources.span() - 1) + ".",
                      colour::text_muted);
            ui::name_last("write range");
        }
        // What is lost from the M50 unless the backup is loaded again, by name.
        std::string over = "Writes over " + slot_and_name(model, targets.front());
        // Only the first and the last slot are named, so that the line stays short for a whole
        // bank.
        if (targets.size() > 1) over += " … " + slot_and_name(model, targets.back());
        ui::label(over + ".", colour::text_bright);
        ui::name_last("write over");
    }
    if (!refused) {
        // Asked before the write so that the user sees which further slots it would touch. It
        // needs the real targets, hence only without a refusal.
        const auto joining = model.joining_write(sources.slots, targets);
        if (!joining.empty()) {
            ui::label(joined_text(joining), colour::text_muted);
            ui::name_last("write joined");
        }
    }
    // ImGui adds its item spacing after the Dummy, so taking that off first leaves px(6) of extra
    // space.
    ImGui::Dummy(ImVec2(0, px(6) - ImGui::GetStyle().ItemSpacing.y));
    ui::label("The slots written over are read first and kept as a backup (Show backups). "
              "Writing has not been tested on an M50 yet. Memory Protect must be off.",
              colour::error);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, px(8) - ImGui::GetStyle().ItemSpacing.y));

    const bool write = ui::button("Write", ui::accent_look(), !refused);
    ImGui::SameLine();
    const bool cancel = ui::button("Cancel");
    // Nothing has been asked of the model yet, so closing the view is all there is to cancel.
    if (cancel) write_view.open = false;
    if (!write || refused) return;
    if (one) {
        // A single object goes out as a Write with its exact place: the one picked, or the place
        // of its own slot.
        const sysex::Slot place = elsewhere ? sysex::Slot{write_view.bank, write_view.number}
                                            : model::place_of(model::slot_of(shown));
        ask(model::request::Write{place.bank, place.number});
    } else if (!elsewhere) {
        // There is no first slot to give when each goes to its own, so bank and number are sent as
        // 0 and the last field is set to true.
        ask(model::request::WriteRange{sources.slots, 0, 0, false, true});
    } else {
        ask(model::request::WriteRange{sources.slots, write_view.bank, write_view.number, sources.keep_gaps});
    }
}

// May only be called while the model has a range write, which is dereferenced without a test;
// write_dialog sees to that. It draws the run's state, then the buttons that fit it, and sends at
// most one choice per frame.
void App::write_progress() {
    using Choice = model::request::WriteChoice::Choice;
    const model::RangeWrite& run = *model.range_write();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(420));
    if (run.running()) {
        // Before its first Program the run keeps the backup, which the status line follows.
        ui::label(run.j > 0 ? midi::event::writing_text({run.j, run.n}) : model.status(), colour::text_bright);
        ui::name_last("write progress");
        // The test keeps an empty run from dividing by zero. With 32 of 128 done the bar stands at
        // 0.25.
        const float fraction = run.n > 0 ? static_cast<float>(run.j) / static_cast<float>(run.n) : 0.0f;
        // ImGui fills a progress bar with its histogram colour. The empty text passed to the bar
        // keeps ImGui from writing its own percentage on it.
        ImGui::PushStyleColor(ImGuiCol_PlotHistogram, colour::accent);
        ImGui::ProgressBar(fraction, ImVec2(px(420), px(12)), "");
        ImGui::PopStyleColor();
    } else {
        // Every ended stage other than Written, a cancelled run's too, is shown in the error
        // colour.
        const bool written = run.stage == model::RangeWrite::Stage::Written;
        ui::label(run.result, written ? colour::success : colour::error);
        ui::name_last("write result");
    }
    if (!run.backup.empty()) {
        ui::label("Backup: " + run.backup, colour::text_muted);
        ui::name_last("write backup");
    }
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, px(8) - ImGui::GetStyle().ItemSpacing.y));

    std::optional<Choice> chosen;
    if (run.running()) {
        // Sends Cancel and leaves the dialog open, so that the next frames can show how the run
        // ended.
        if (ui::button("Cancel")) chosen = Choice::Cancel;
    } else if (run.stage == model::RangeWrite::Stage::BackupFailed) {
        if (ui::button("Write without a backup", ui::accent_look())) chosen = Choice::WithoutBackup;
        ImGui::SameLine();
        // With the run no longer going there is nothing left to stop, so this Cancel sends Close,
        // which also shuts the dialog below.
        if (ui::button("Cancel")) chosen = Choice::Close;
    } else {
        if (run.can_resume()) {
            if (ui::button("Resume", ui::accent_look())) chosen = Choice::Resume;
            ImGui::SameLine();
        }
        if (ui::button("Close")) chosen = Choice::Close;
    }
    if (!chosen) return;
    // Sent only after all buttons are drawn: run refers into the model, and it is not read again
    // once the request is out.
    ask(model::request::WriteChoice{*chosen});
    if (*chosen == Choice::Close) write_view.open = false;
}

}  // namespace app
