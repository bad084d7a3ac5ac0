// Closing the window: with changes that would be lost it asks first; while a write to the
// M50 runs it asks whether to let the write finish or stop it, and a request from outside
// stops it at its next message boundary before the window closes.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/collection_view.hpp"
#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "model/arrange.hpp"
#include "model/range_write.hpp"

namespace app {

namespace {

// "6 of 10 Programs": what a stop now would leave unwritten. The object being sent
// counts as unwritten until the M50 took it.
std::string unwritten_text(const model::RangeWrite& run) {
    const size_t total = run.targets.size();
    const size_t done = std::min(total, run.written + (run.j > 0 ? run.j - 1 : 0));
    return std::to_string(total - done) + " of " + model::objects_text(total, run.sources.front());
}

bool enter_or_escape() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
}

}  // namespace

bool App::writing() const { return model.range_write() && model.range_write()->running(); }

bool App::dialog_open() const {
    // "Back up the M50…" only reads into a file of its own: the set can be edited meanwhile.
    return write_view.open || close_asked || add_asked || (collection_view && collection_view->copy_to.open);
}

bool App::close_from_window() {
    if (!writing() && model.unsaved_count() == 0) return true;
    close_asked = true;
    return false;
}

bool App::close_from_outside() {
    if (!writing()) return true;
    close_asked = true;
    closing_from_outside = true;
    close_after_write = CloseAfterWrite::Stop;
    run(model::request::WriteChoice{model::request::WriteChoice::Choice::Cancel});
    return false;
}

void App::close_after_written() {
    if (close_after_write == CloseAfterWrite::Undecided || writing()) return;
    const CloseAfterWrite chosen = std::exchange(close_after_write, CloseAfterWrite::Undecided);
    const bool written = model.range_write() && model.range_write()->stage == model::RangeWrite::Stage::Written;
    if (closing_from_outside) {
        close_confirmed = true;
    } else if (chosen == CloseAfterWrite::Finish && !written) {
        // The write stopped on its own: the window stays, its dialog saying why.
        close_asked = false;
    } else if (model.unsaved_count() == 0) {
        close_confirmed = true;
    }
    // Otherwise the prompt stays, now asking about the changes that would be lost.
    if (close_confirmed) close_asked = false;
}

void App::close_dialog() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.4f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowFocus();
    if (ImGui::Begin("Close Patchwell", nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoSavedSettings)) {
        if (writing()) {
            const model::RangeWrite& run = *model.range_write();
            const std::string progress =
                run.j > 0 ? midi::event::writing_text({run.j, run.n}) : std::string("Keeping the backup");
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(420));
            if (close_after_write == CloseAfterWrite::Undecided) {
                ui::label("A write to the M50 is under way (" + progress + "). Close Patchwell when it has "
                          "finished, or stop it first?",
                          colour::text_bright);
                ui::name_last("close write question");
                ui::label("Stopping keeps what is written; " + unwritten_text(run) + " would stay unwritten.",
                          colour::text_muted);
                ui::name_last("close unwritten");
            } else {
                ui::label(closing_from_outside ? "Asked to close from outside: stopping the write after the "
                                                 "one being sent, then closing (" + progress + ")."
                          : close_after_write == CloseAfterWrite::Finish
                              ? "Closing once the write has finished (" + progress + ")."
                              : "Stopping the write after the one being sent, then closing (" + progress + ").",
                          colour::text_bright);
                ui::name_last("close waiting");
            }
            ImGui::PopTextWrapPos();
            ImGui::Dummy(ImVec2(0, px(8) - ImGui::GetStyle().ItemSpacing.y));
            if (close_after_write == CloseAfterWrite::Undecided) {
                if (ui::button("Finish, then close", true, "Let the write end, then close the window"))
                    close_after_write = CloseAfterWrite::Finish;
                ImGui::SameLine();
                if (ui::button("Stop and close", true, "Stop before the next one; what is written stays")) {
                    close_after_write = CloseAfterWrite::Stop;
                    ask(model::request::WriteChoice{model::request::WriteChoice::Choice::Cancel});
                }
                ImGui::SameLine();
            }
            // Keeping the window is the default: Enter and Escape. A stop already asked for stays.
            if (!closing_from_outside &&
                (ui::button("Keep open", ui::accent_look(), true, "Keep the window open (Enter, Escape)") ||
                 enter_or_escape())) {
                close_asked = false;
                close_after_write = CloseAfterWrite::Undecided;
            }
            ImGui::End();
            return;
        }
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
        const bool keep = enter_or_escape();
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
