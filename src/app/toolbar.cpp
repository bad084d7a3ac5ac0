// The toolbar's file and device buttons, and the connection bar.
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/demo.hpp"
#include "app/shortcuts.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "sysex/device.hpp"

namespace app {

namespace {

void vertical_separator() {
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
}

// "Automatic", then every port name.
std::vector<std::string> port_entries(const std::vector<std::string>& ports) {
    std::vector<std::string> entries{"Automatic"};
    entries.insert(entries.end(), ports.begin(), ports.end());
    return entries;
}

// Draws one port box; true when the user picked an entry that changed the choice.
bool port_box(const char* id, const char* word, std::string& choice,
              const std::vector<std::string>& ports) {
    const std::vector<std::string> entries = port_entries(ports);
    int current = 0;
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i] == choice) current = static_cast<int>(i);
    const std::string preview = std::string(word) + ": " + (choice.empty() ? "auto" : choice);
    const int picked = ui::combo(id, preview, px(150), entries, current);
    if (picked < 0) return false;
    std::string chosen = picked == 0 ? std::string() : entries[picked];
    if (chosen == choice) return false;
    choice = std::move(chosen);
    return true;
}

}  // namespace

// A toolbar button for an action: enabled by its rules, its hover text naming its shortcut.
void App::action_button(const std::string& label, Action action, std::string_view hover_text, bool accent) {
    const std::string hover = with_shortcut(hover_text, action);
    const bool clicked = accent ? ui::button(label.c_str(), ui::accent_look(), can(action), hover)
                                : ui::button(label.c_str(), can(action), hover);
    if (clicked) perform(action);
}

void App::toolbar() {
    action_button("Open…", Action::Open, ".syx files, or an .M50all file from Korg's old editor");
    ImGui::SameLine();
    recent_list();
    ImGui::SameLine();
    action_button("Save Program…", Action::SaveProgram, {});
    ImGui::SameLine();
    action_button("Save bank " + std::string(1, sysex::bank_letter(shown_bank)) + "…", Action::SaveBank, {});

    vertical_separator();
    action_button("Undo", Action::Undo, can(Action::Undo) ? model.undo_text() : "Nothing to undo.");
    ImGui::SameLine();
    action_button("Redo", Action::Redo, can(Action::Redo) ? model.redo_text() : "Nothing to redo.");
    ImGui::SameLine();
    action_button("Compare…", Action::Compare,
                  "Compare this Program with another slot, the edit buffer, or itself as it was read.");

    vertical_separator();
    // Ctrl+G gets the edit buffer while it is selected, so that button names it then.
    action_button("Get edit buffer", model.selection().is_stored() ? Action::GetEditBuffer : Action::GetSelected,
                  "Read the Program the M50 has open now.");
    if (model.selection().is_stored()) {
        ImGui::SameLine();
        action_button("Get " + sysex::slot_name(model.selection().bank, model.selection().number), Action::GetSelected,
                      "Read this stored Program from the M50.");
    }
    ImGui::SameLine();
    action_button("Get bank " + std::string(1, sysex::bank_letter(shown_bank)), Action::GetBank,
                  "Read all 128 Programs of this bank, one at a time.");
    ImGui::SameLine();
    action_button("Back up the M50\u2026", Action::BackUp,
                  "Read everything the M50 keeps into one file in the backups folder. "
                  "The Programs shown here stay as they are.");

    vertical_separator();
    action_button("Send to M50", Action::Send,
                  "Load this Program into the M50's edit buffer to play it. Nothing stored is overwritten.",
                  true);
    ImGui::SameLine();
    bool live_shown = model.live();
    if (ui::checkbox("Live", live_shown, "Send every change to the M50's edit buffer as you make it."))
        ask(model::request::SetLive{live_shown});
    ImGui::SameLine();
    action_button("Write…", Action::Write, "Store this Program in the M50's memory. Not yet tested on hardware.");
}

void App::connection_bar() {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float connect_width = ImGui::CalcTextSize("Connect").x + style.FramePadding.x * 2;
    const bool demo = demo_connected();
    const float demo_width = demo ? ImGui::CalcTextSize(kDemoConnected).x + style.ItemSpacing.x : 0.0f;
    const float width = demo_width + px(150 + 150 + 56) + connect_width + px(10) + style.ItemSpacing.x * 4;
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - width));
    const float top = ImGui::GetCursorPosY();
    if (demo) {
        ImGui::SetCursorPosY(top + (ImGui::GetFrameHeight() - ImGui::GetFontSize()) * 0.5f);
        ui::label(kDemoConnected, colour::accent, nullptr,
                  "A virtual M50 inside Patchwell, for trying it out. Nothing it holds is on an instrument.");
        ui::name_last("demo notice");
        ImGui::SameLine();
        ImGui::SetCursorPosY(top);
    }

    // Laid out left to right here; the order on screen is In, Out, channel, Connect, dot.
    bool changed = port_box("##In", "In", input_choice, input_ports);
    ImGui::SameLine();
    changed = port_box("##Out", "Out", output_choice, output_ports) || changed;
    ImGui::SameLine();

    std::vector<std::string> channels;
    for (int ch = 1; ch <= 16; ++ch) channels.push_back("Ch " + std::to_string(ch));
    const int picked = ui::combo("##ch", "Ch " + std::to_string(model.channel() + 1), px(56), channels,
                                 model.channel() < 16 ? model.channel() : -1,
                                 "The M50's global MIDI channel (Global > MIDI).",
                                 ImGuiComboFlags_NoArrowButton);
    if (picked >= 0) ask(model::request::SetChannel{static_cast<uint8_t>(picked)});
    ImGui::SameLine();

    if (ui::button("Connect")) {
        if (list_ports) {
            midi::PortNames names = list_ports();
            input_ports = std::move(names.inputs);
            output_ports = std::move(names.outputs);
        }
        connect();
    }
    ImGui::SameLine();

    const float dot = px(10);
    ImGui::SetCursorPosY(top + (ImGui::GetFrameHeight() - dot) * 0.5f);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(dot, dot));
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(min.x + dot / 2, min.y + dot / 2), dot / 2,
                                                model.connection() ? colour::success : colour::text_faint);
    ui::record(ui::Kind::Label, "status dot", model.connection() ? "connected" : "not connected", true, {},
               model.connection() ? colour::success : colour::text_faint);

    if (changed) connect();
}

}  // namespace app
