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
    const bool program = selected_program() != nullptr;
    const bool connected = connection.has_value();
    switch (action) {
        case Action::Open:
        case Action::SaveBank:
        case Action::FindProgram:
            return true;
        case Action::SaveProgram:
        case Action::FindParameter:
            return program;
        case Action::GetEditBuffer:
        case Action::GetBank:
        case Action::GetSelected:
            return connected;
        case Action::GetSlot:
            return connected && selection.is_stored();
        case Action::Send:
        case Action::Write:
            return program && connected;
        case Action::PreviousBank:
            return shown_bank > 0;
        case Action::Undo:
            return history.can_undo();
        case Action::Redo:
            return history.can_redo();
        case Action::NextBank:
            return shown_bank + 1u < sysex::kBanks;
        case Action::Compare:
            return program && !collection_program();
        default:  // the editor's pages: chosen also before a Program is shown
            return true;
    }
}

void App::perform(Action action) {
    if (!can(action)) return;
    if (arranges(action)) return arrange(action);
    switch (action) {
        case Action::Open: {
            if (!dialogs.open) return;
            auto chosen = dialogs.open(kOpenFilter);
            if (!chosen)
                set_status(chosen.error(), StatusKind::Error);
            else if (*chosen)
                open_and_remember(**chosen);
            return;
        }
        case Action::SaveProgram: save_file(false); return;
        case Action::SaveBank: save_file(true); return;
        case Action::FindParameter: ui::focus_next("##find"); return;
        case Action::FindProgram: ui::focus_next("##program_search"); return;
        case Action::GetEditBuffer: request_edit_buffer(); return;
        case Action::GetSlot: request_slot(selection.bank, selection.number); return;
        case Action::GetSelected: perform(selection.is_stored() ? Action::GetSlot : Action::GetEditBuffer); return;
        case Action::GetBank: request_bank(shown_bank); return;
        case Action::Send: send(); return;
        case Action::Write:
            end_write();  // the last write's result is not shown again
            write_open = true;
            write_bank = selection.is_stored() ? selection.bank : shown_bank;
            write_number = selection.is_stored() ? selection.number : 0;
            // Several Programs chosen in the list are what the user means to write.
            write_scope = selected_slots().size() > 1 ? WriteScope::Selected : WriteScope::This;
            return;
        case Action::PreviousBank: --shown_bank; return;
        case Action::NextBank: ++shown_bank; return;
        case Action::Compare: open_compare(); return;
        case Action::Undo:
        case Action::Redo:
            // A name being typed ends first, so its step is the one undone.
            if (ImGui::GetCurrentContext()) ImGui::ClearActiveID();
            action == Action::Undo ? undo() : redo();
            if (selection.is_stored()) shown_bank = selection.bank;
            parameter_search.clear();
            return;
        default:  // the editor's pages, as a click on the page's tab
            page = static_cast<unsigned>(action) - static_cast<unsigned>(Action::Page1);
            parameter_search.clear();
            return;
    }
}

void App::apply_shortcuts() {
    if (std::optional<Action> action = pressed_shortcut()) perform(*action);
}

}  // namespace app
