// "Back up the M50…": every kind of object the M50 can be asked for, read series by
// series through the worker as patchwell --backup --all reads them, into one file in the
// backups folder. The window's own Programs are never touched.
#include <imgui.h>

#include <chrono>
#include <string>
#include <utility>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "common/overloaded.hpp"
#include "library/backups.hpp"
#include "model/time_left.hpp"

namespace app {

namespace {

std::string objects_text(size_t done, size_t total) {
    return std::to_string(done) + " / " + std::to_string(total) + " objects";
}

}  // namespace

void App::start_whole_backup() {
    if (!can(Action::BackUp)) return;
    const size_t planned = whole_backup.planned;
    whole_backup = {};
    whole_backup.open = true;
    whole_backup.planned = planned;
    whole_backup.run.emplace(model::BackupScope{model.channel(), std::nullopt, true});
    whole_backup.cancel = std::make_shared<std::atomic<bool>>(false);
    whole_backup.started = model.now();
    send_job(whole_backup.run->job(whole_backup.cancel));
    set_status("Backing up the M50\u2026", StatusKind::Neutral);
}

bool App::whole_backup_takes(midi::Event& event) {
    WholeBackupView& view = whole_backup;
    if (!view.running()) return false;
    return std::visit(common::Overloaded{
                          [&](midi::event::Progress& e) {
                              view.reading = std::move(e.text);
                              return true;
                          },
                          [&](midi::event::BankProgress& e) {
                              view.series_read = e.read;
                              view.reading = midi::event::progress_text(e);
                              return true;
                          },
                          [&](midi::event::DumpReceived& e) {
                              view.run->file(std::move(e.dump));
                              return true;
                          },
                          [&](midi::event::BankRead& e) {
                              for (std::string& line : view.run->series_ended(e)) view.said.push_back(std::move(line));
                              view.series_read = 0;
                              if (view.cancel->load()) view.run->stop();
                              if (view.run->over())
                                  end_whole_backup();
                              else
                                  send_job(view.run->job(view.cancel));
                              return true;
                          },
                          [](auto&) { return false; },
                      },
                      event);
}

// Saves what was read, at the start of a frame like the window's other file work. A cancelled
// backup saves nothing; one the M50 stopped answering saves what came, named as incomplete.
void App::end_whole_backup() {
    WholeBackupView& view = whole_backup;
    const model::BackupRun run = std::move(*view.run);
    view.run.reset();
    view.succeeded = false;
    if (view.cancel->load()) {
        view.result = "Cancelled; no backup was saved.";
    } else if (run.saved() == 0) {
        view.result = "Nothing was read; no backup was saved.";
    } else if (auto folder = model.backup_folder(); !folder) {
        view.result = folder.error();
    } else {
        const bool whole = run.saved() == run.wanted();
        const std::string what = std::string(whole ? "" : "incomplete ") + "backup of the " +
                                 (demo_connected() ? "demo instrument" : "M50");
        auto saved = library::save_backup(*folder, library::whole_backup_name_now(what), run.bytes());
        if (!saved) {
            view.result = saved.error();
        } else {
            view.saved = *saved;
            view.succeeded = whole;
            view.result = "Saved " + run.saved_text() + " to " + saved->string() + ".";
            // The demo instrument's generated objects are not sounds to keep.
            if (!demo_connected()) collect_file(*saved);
        }
    }
    set_status(view.result, view.succeeded ? StatusKind::Success : StatusKind::Error);
}

void App::whole_backup_dialog() {
    WholeBackupView& view = whole_backup;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.4f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::Begin("Back up the M50", nullptr,
                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                          ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::End();
        return;
    }
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(460));
    const bool started = view.running() || !view.result.empty();
    if (!started) {
        ui::label("Reads every Program and Combination, the Global settings, the Drum Kits and the arpeggio and "
                  "Drum Track patterns from the M50 into one .syx file in the backups folder. The Programs "
                  "shown here stay as they are.",
                  colour::text_muted);
        ui::label(std::to_string(view.planned) + " objects: " + model::time_left_text(0, view.planned, {}) + ".",
                  colour::text_bright);
        ui::name_last("whole backup estimate");
    } else if (view.running()) {
        const size_t done = view.run->passed() + view.series_read;
        const size_t total = view.run->wanted();
        ui::label(view.reading, colour::text_bright);
        ui::name_last("whole backup reading");
        ImGui::PushStyleColor(ImGuiCol_PlotHistogram, colour::accent);
        ImGui::ProgressBar(total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.0f,
                           ImVec2(px(460), px(12)), "");
        ImGui::PopStyleColor();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(model.now() - view.started);
        const std::string left = model::time_left_text(done, total, elapsed);
        ui::label(objects_text(done, total) + (left.empty() ? "" : ", " + left + " left"), colour::text_muted);
        ui::name_last("whole backup progress");
    } else {
        ui::label(view.result, view.succeeded ? colour::success : colour::error);
        ui::name_last("whole backup result");
    }
    // What each kind's read said: a kind the M50 did not answer, and why the backup stopped.
    for (const std::string& line : view.said) ui::label(line, colour::text_faint, fonts.small);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, px(8) - ImGui::GetStyle().ItemSpacing.y));

    if (!started) {
        if (ui::button("Back up", ui::accent_look(), can(Action::BackUp))) start_whole_backup();
        ImGui::SameLine();
        if (ui::button("Cancel")) view.open = false;
    } else if (view.running()) {
        // The worker stops before its next request, or in its wait for an answer.
        if (ui::button("Cancel", !view.cancel->load())) view.cancel->store(true);
    } else {
        if (ui::button("Show backups", true, "Open the backups folder")) show_backups();
        ImGui::SameLine();
        if (ui::button("Close")) view.open = false;
    }
    ImGui::End();
}

}  // namespace app
