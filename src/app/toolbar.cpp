// The toolbar's file and device buttons, and the connection bar.
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "sysex/device.hpp"

namespace app {

namespace {

const FileFilter kOpenFilter{"M50 data", {"syx", "SYX", "M50all", "m50all"}};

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
    const int picked = ui::combo(id, preview, 150, entries, current);
    if (picked < 0) return false;
    std::string chosen = picked == 0 ? std::string() : entries[picked];
    if (chosen == choice) return false;
    choice = std::move(chosen);
    return true;
}

}  // namespace

void App::toolbar() {
    const library::Program* program = selected_program();
    const bool connected = connection.has_value();

    if (ui::button("Open…", true, ".syx files, or an .M50all file from Korg's old editor") &&
        dialogs.open) {
        auto chosen = dialogs.open(kOpenFilter);
        if (!chosen)
            set_status(chosen.error(), StatusKind::Error);
        else if (*chosen)
            open_file(**chosen);
    }
    ImGui::SameLine();
    if (ui::button("Save Program…", program != nullptr)) save_file(false);
    ImGui::SameLine();
    if (ui::button(("Save bank " + std::string(1, sysex::bank_letter(shown_bank)) + "…").c_str())) save_file(true);

    vertical_separator();
    if (ui::button("Get edit buffer", connected, "Read the Program the M50 has open now."))
        send_job(midi::job::Request{sysex::request_current(channel, sysex::kProgramKind),
                                    sysex::kProgramKind, "the edit buffer"});
    if (selection.is_stored()) {
        ImGui::SameLine();
        const std::string slot = sysex::slot_name(selection.bank, selection.number);
        if (ui::button(("Get " + slot).c_str(), connected, "Read this stored Program from the M50."))
            send_job(midi::job::Request{sysex::request_stored(channel, sysex::kProgramKind,
                                                              selection.bank, selection.number),
                                        sysex::kProgramKind, slot});
    }
    ImGui::SameLine();
    if (ui::button(("Get bank " + std::string(1, sysex::bank_letter(shown_bank))).c_str(), connected,
                   "Read all 128 Programs of this bank, one at a time.")) {
        send_job(midi::job::RequestMany{sysex::bank_requests(channel, shown_bank), sysex::kProgramKind,
                                        "bank " + std::string(1, sysex::bank_letter(shown_bank))});
    }

    vertical_separator();
    if (ui::button("Send to M50", ui::accent_look(), program && connected,
                   "Load this Program into the M50's edit buffer to play it. Nothing stored is "
                   "overwritten."))
        send_program();
    ImGui::SameLine();
    ui::checkbox("Live", live, "Send every change to the M50's edit buffer as you make it.");
    ImGui::SameLine();
    if (ui::button("Write…", program && connected,
                   "Store this Program in the M50's memory. Not yet tested on hardware.")) {
        write_open = true;
        write_bank = selection.is_stored() ? selection.bank : shown_bank;
        write_number = selection.is_stored() ? selection.number : 0;
    }
}

void App::connection_bar() {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float connect_width = ImGui::CalcTextSize("Connect").x + style.FramePadding.x * 2;
    const float width = 150 + 150 + 56 + connect_width + 10 + style.ItemSpacing.x * 4;
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - width));
    const float top = ImGui::GetCursorPosY();

    // Laid out left to right here; the order on screen is In, Out, channel, Connect, dot.
    bool changed = port_box("##In", "In", input_choice, input_ports);
    ImGui::SameLine();
    changed = port_box("##Out", "Out", output_choice, output_ports) || changed;
    ImGui::SameLine();

    std::vector<std::string> channels;
    for (int ch = 1; ch <= 16; ++ch) channels.push_back("Ch " + std::to_string(ch));
    const int picked = ui::combo("##ch", "Ch " + std::to_string(channel + 1), 56, channels,
                                 channel < 16 ? channel : -1,
                                 "The M50's global MIDI channel (Global > MIDI).",
                                 ImGuiComboFlags_NoArrowButton);
    if (picked >= 0) channel = static_cast<uint8_t>(picked);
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

    ImGui::SetCursorPosY(top + (ImGui::GetFrameHeight() - 10) * 0.5f);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(10, 10));
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(min.x + 5, min.y + 5), 5.0f,
                                                connection ? colour::success : colour::text_faint);
    ui::record(ui::Kind::Label, "status dot", connection ? "connected" : "not connected", true, {},
               connection ? colour::success : colour::text_faint);

    if (changed) connect();
}

}  // namespace app
