// The requests behind the toolbar's buttons and the keyboard shortcuts.
#include "app/actions.hpp"

#include <string>

#include "app/app.hpp"
#include "app/shortcuts.hpp"
#include "app/widgets.hpp"
#include <imgui_internal.h>
#include "sysex/device.hpp"

namespace app {

namespace {

const FileFilter kOpenFilter{"M50 data", {"syx", "SYX", "M50all", "m50all"}};

}  // namespace

bool App::can(Action action) const {
    if (arranges(action)) return can_arrange(action);
    if (browses(action)) return can_browse();
    const bool program = model.selected_program() != nullptr;
    const bool connected = model.connection().has_value();
    // While the M50 is backed up, its answers are the backup's: nothing else asks it.
    const bool asks = connected && !whole_backup.running();
    switch (action) {
        case Action::Open:
        case Action::SaveBank:
        case Action::SaveAll:
        case Action::AddToSet:
        case Action::FindProgram:
            return true;
        case Action::SaveProgram:
        case Action::FindParameter:
            return program;
        case Action::ExportWithPrograms:
            return !chosen_combinations().empty();
        case Action::GetEditBuffer:
        case Action::GetBank:
        case Action::GetSelected:
            return asks;
        case Action::GetSlot:
            return asks && model.selection().is_stored();
        case Action::BackUp:
            return asks && !model.bank_progress() && !(model.range_write() && model.range_write()->running());
        case Action::Send:
            return program && connected;
        case Action::Write:
            return program && asks;
        case Action::PreviousBank:
            return shown_bank > 0;
        case Action::Undo:
            return model.history().can_undo();
        case Action::Redo:
            return model.history().can_redo();
        case Action::NextBank:
            return shown_bank + 1u < shown_object().banks;
        case Action::Compare:
            return program && !collection_program();
        case Action::Favourite:
            return collection_program() != nullptr;
        default:  // the editor's pages: chosen also before a Program is shown
            return true;
    }
}

void App::perform(Action action) {
    if (!can(action)) return;
    // The open dialog's answer: a path, or nothing when cancelled or failed (then said in the status).
    const auto ask_for_file = [this]() -> std::optional<std::filesystem::path> {
        if (!dialogs.open) return std::nullopt;
        auto chosen = dialogs.open(kOpenFilter);
        if (!chosen) set_status(chosen.error(), StatusKind::Error);
        return chosen ? *chosen : std::nullopt;
    };
    if (arranges(action)) return arrange(action);
    if (browses(action)) return browse(action);
    switch (action) {
        case Action::Open:
            if (const auto path = ask_for_file()) open_and_remember(*path);
            return;
        case Action::SaveProgram: save_file(false); return;
        case Action::SaveBank: save_file(true); return;
        case Action::SaveAll: save_everything(); return;
        case Action::ExportWithPrograms: export_with_programs(); return;
        case Action::AddToSet:
            if (const auto path = ask_for_file()) add_to_set(*path);
            return;
        case Action::FindParameter: ui::focus_next("##find"); return;
        case Action::Favourite: toggle_favourite(); return;
        case Action::FindProgram: ui::focus_next("##program_search"); return;
        case Action::GetEditBuffer: run(model::request::GetEditBuffer{shown_kind}); return;
        case Action::GetSlot:
            run(model::request::GetSlot{model.selection().bank, model.selection().number, model.selection().object});
            return;
        case Action::GetSelected: perform(model.selection().is_stored() ? Action::GetSlot : Action::GetEditBuffer); return;
        case Action::GetBank: run(model::request::GetBank{shown_bank, shown_kind}); return;
        case Action::BackUp:
            whole_backup = {};
            whole_backup.open = true;
            whole_backup.planned = model::BackupRun({model.channel(), std::nullopt, true}).wanted();
            return;
        case Action::Send: run(model::request::Send{}); return;
        case Action::Write:
            run(model::request::WriteChoice{model::request::WriteChoice::Choice::Close});  // the last write's result is not shown again
            write_view.open = true;
            write_view.elsewhere = false;  // each to its own slot until the user picks another
            write_view.bank = model.selection().is_stored() ? model.selection().bank : shown_bank;
            write_view.number = model.selection().is_stored() ? model.selection().number : 0;
            // Several Programs chosen in the list are what the user means to write.
            write_view.scope = model.selected_slots().size() > 1 ? WriteView::Scope::Selected : WriteView::Scope::This;
            return;
        case Action::PreviousBank: --shown_bank; return;
        case Action::NextBank: ++shown_bank; return;
        case Action::Compare: open_compare(); return;
        case Action::Undo:
        case Action::Redo:
            // A name being typed ends first, so its step is the one undone.
            if (ImGui::GetCurrentContext()) ImGui::ClearActiveID();
            action == Action::Undo ? run(model::request::Undo{}) : run(model::request::Redo{});
            list_selection();
            parameter_search.clear();
            return;
        default:  // the editor's pages, as a click on the page's tab
            run(model::request::ShowPage{static_cast<unsigned>(action) - static_cast<unsigned>(Action::Page1)});
            parameter_search.clear();
            return;
    }
}

void App::apply_shortcuts() {
    if (std::optional<Action> action = pressed_shortcut()) perform(*action);
}

}  // namespace app
