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
        constexpr size_t kNamed = 3;
        std::string names;
        for (size_t j = 0; j < slots.size() && j < kNamed; ++j) names += (j ? ", " : "") + model::place_name(slots[j]);
        if (slots.size() > kNamed) names += " and " + std::to_string(slots.size() - kNamed) + " more";
        return names;
    };
    std::string text;
    if (!joining.players.empty()) text = "Also written, as they now play these Programs: " + named(joining.players) + ".";
    if (!joining.moved.empty())
        text += std::string(text.empty() ? "" : " ") +
                (joining.moved.size() == 1 ? "Also written, to its own slot, a moved Program now played in place of another: "
                                           : "Also written, to their own slots, moved Programs now played in place of others: ") +
                named(joining.moved) + ".";
    return text;
}

}  // namespace

void App::write_dialog() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.4f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    // A run under way is cancelled from within the dialog, never closed away.
    const bool running = model.range_write() && model.range_write()->running();
    bool open = true;
    const size_t count = model.range_write() ? model.range_write()->targets.size() - model.range_write()->joined
                                             : write_sources().slots.size();
    const sysex::ObjectKind& kind = model.range_write() ? model::kind_of(model.range_write()->sources.front())
                                                        : model::edited_kind(model.selection().object);
    const std::string title = write_title(count, kind);
    // One window whatever its title says.
    if (!ImGui::Begin((title + "###write").c_str(), running ? nullptr : &open,
                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                          ImGuiWindowFlags_NoSavedSettings)) {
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
        const ImVec2 close_min(title_max.x - pad.x - font, title_min.y);
        if (!running)
            ui::record_rect(ui::Kind::Button, "##close", "", close_min,
                            ImVec2(close_min.x + font + pad.x * 2, close_min.y + font + pad.y * 2), false);
    }
    if (model.range_write())
        write_progress();
    else
        write_choices();
    ImGui::End();
    if (!open) {
        ask(model::request::WriteChoice{model::request::WriteChoice::Choice::Close});
        write_view.open = false;
    }
}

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
            for (size_t number = 0; number < kind.per_bank && shown_bank < kind.banks; ++number)
                if (model.program_at(model::slot_at(kind, shown_bank, number)))
                    sources.slots.push_back(model::slot_at(kind, shown_bank, number));
            sources.keep_gaps = true;
            break;
    }
    return sources;
}

void App::write_choices() {
    const WriteSources sources = write_sources();
    const Selection shown = model.selection();
    // One write is of one kind: the selection's.
    const sysex::ObjectKind& kind = model::edited_kind(shown.object);
    const std::string name(kind.name), plural(kind.plural);
    size_t selected = 0;
    for (size_t slot : model.selected_slots()) selected += model.program_at(slot) != nullptr;
    size_t in_bank = 0;
    for (size_t number = 0; number < kind.per_bank && shown_bank < kind.banks; ++number)
        in_bank += model.program_at(model::slot_at(kind, shown_bank, number)) != nullptr;
    const std::vector<std::string> scopes = {
        "This " + name + " (" + model::place_name(model::slot_of(shown)) + ")",
        "The selected " + plural + " (" + std::to_string(selected) + ")",
        std::string("Bank ") + sysex::bank_letter(shown_bank) + " (" + sysex::count_of(in_bank, kind) + ")"};
    ui::label(plural + " to write:", colour::text_muted);
    ImGui::SameLine();
    const int scope = ui::combo("##scope", scopes[static_cast<size_t>(write_view.scope)], px(260), scopes,
                                static_cast<int>(write_view.scope));
    if (scope >= 0) write_view.scope = static_cast<WriteView::Scope>(scope);

    ui::label(write_view.scope == WriteView::Scope::This
                  ? "This sends the " + name + " to the M50's edit buffer, then stores it at:"
                  : "Each " + name + " goes to the M50's edit buffer, then into the slots from:",
              colour::text_muted);
    std::vector<std::string> banks;
    for (size_t bank = 0; bank < kind.banks; ++bank) banks.push_back(std::string("Bank ") + sysex::bank_letter(bank));
    if (write_view.bank >= kind.banks) write_view.bank = static_cast<uint8_t>(kind.banks - 1);
    const std::string preview = "Bank " + std::string(1, sysex::bank_letter(write_view.bank));
    const int picked = ui::combo("##wb", preview, px(60), banks, write_view.bank, {},
                                 ImGuiComboFlags_NoArrowButton);
    if (picked >= 0) write_view.bank = static_cast<uint8_t>(picked);
    ImGui::SameLine();
    int number = write_view.number;
    ImGui::SetNextItemWidth(px(60));
    if (ImGui::DragInt("##wn", &number, 0.25f, 0, 127, "%03d", ImGuiSliderFlags_AlwaysClamp))
        write_view.number = static_cast<uint8_t>(std::clamp(number, 0, 127));
    char shown_number[8];
    std::snprintf(shown_number, sizeof shown_number, "%03d", write_view.number);
    ui::record(ui::Kind::TextField, "##wn", shown_number);

    const size_t start = model::slot_at(kind, write_view.bank, write_view.number);
    std::optional<std::string> refused;
    if (sources.slots.empty()) refused = "There is no " + name + " to write.";
    else refused = model::range_refusal(sources.span(), start);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(420));
    if (refused) {
        ui::label(*refused, colour::error);
        ui::name_last("write refused");
    } else if (sources.span() > 1) {
        ui::label(model::objects_text(sources.slots.size(), start) + " into " + model::place_name(start) + "–" +
                      model::place_name(start + sources.span() - 1) + ".",
                  colour::text_muted);
        ui::name_last("write range");
    }
    if (!refused) {
        const auto joining =
            model.joining_write(sources.slots, model::range_targets(sources.slots, start, sources.keep_gaps));
        if (!joining.empty()) {
            ui::label(joined_text(joining), colour::text_muted);
            ui::name_last("write joined");
        }
    }
    ImGui::Dummy(ImVec2(0, px(6) - ImGui::GetStyle().ItemSpacing.y));
    ui::label("The slots written over are read first and kept as a backup (Show backups). "
              "Writing has not been tested on an M50 yet. Memory Protect must be off.",
              colour::error);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, px(8) - ImGui::GetStyle().ItemSpacing.y));

    const bool write = ui::button("Write", ui::accent_look(), !refused);
    ImGui::SameLine();
    const bool cancel = ui::button("Cancel");
    if (cancel) write_view.open = false;
    if (!write || refused) return;
    if (write_view.scope == WriteView::Scope::This)
        ask(model::request::Write{write_view.bank, write_view.number});
    else
        ask(model::request::WriteRange{sources.slots, write_view.bank, write_view.number, sources.keep_gaps});
}

void App::write_progress() {
    using Choice = model::request::WriteChoice::Choice;
    const model::RangeWrite& run = *model.range_write();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(420));
    if (run.running()) {
        // Before its first Program the run keeps the backup, which the status line follows.
        ui::label(run.j > 0 ? midi::event::writing_text({run.j, run.n}) : model.status(), colour::text_bright);
        ui::name_last("write progress");
        const float fraction = run.n > 0 ? static_cast<float>(run.j) / static_cast<float>(run.n) : 0.0f;
        ImGui::PushStyleColor(ImGuiCol_PlotHistogram, colour::accent);
        ImGui::ProgressBar(fraction, ImVec2(px(420), px(12)), "");
        ImGui::PopStyleColor();
    } else {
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
        if (ui::button("Cancel")) chosen = Choice::Cancel;
    } else if (run.stage == model::RangeWrite::Stage::BackupFailed) {
        if (ui::button("Write without a backup", ui::accent_look())) chosen = Choice::WithoutBackup;
        ImGui::SameLine();
        if (ui::button("Cancel")) chosen = Choice::Close;
    } else {
        if (run.can_resume()) {
            if (ui::button("Resume", ui::accent_look())) chosen = Choice::Resume;
            ImGui::SameLine();
        }
        if (ui::button("Close")) chosen = Choice::Close;
    }
    if (!chosen) return;
    ask(model::request::WriteChoice{*chosen});
    if (*chosen == Choice::Close) write_view.open = false;
}

void App::close_dialog() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.4f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowFocus();
    if (ImGui::Begin("Close Patchwell", nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoSavedSettings)) {
        const std::vector<size_t> changed = model.unsaved_slots();
        ui::label("Close Patchwell and lose the changes to " + model::slots_text(changed) + "?",
                  colour::text_bright);
        constexpr size_t kListed = 10;
        for (size_t j = 0; j < changed.size() && j < kListed; ++j) {
            const library::Program* program = model.program_at(changed[j]);
            ui::label(model::place_name(changed[j]) + "  " + (program ? program->name() : "(emptied)"),
                      colour::text_muted);
        }
        if (changed.size() > kListed) ui::label("and " + std::to_string(changed.size() - kListed) + " more", colour::text_muted);
        ImGui::Dummy(ImVec2(0, px(8) - ImGui::GetStyle().ItemSpacing.y));
        // Cancel is the default: Enter and Escape keep the window and its changes.
        const bool keep = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                          ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false) ||
                          ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
        if (ui::button("Save\u2026", true, "Save every Program and Combination to one file, then close")) close_confirmed = save_everything();
        ImGui::SameLine();
        if (ui::button("Close without saving")) close_confirmed = true;
        ImGui::SameLine();
        if (ui::button("Cancel", ui::accent_look(), true, "Keep the window open (Enter, Escape)") || keep) close_asked = false;
        if (close_confirmed) close_asked = false;
    }
    ImGui::End();
}

}  // namespace app
