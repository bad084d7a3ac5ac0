// The Write dialog: where in the M50's memory the selected Program goes.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"

namespace app {

void App::write_dialog() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.4f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    bool open = true;
    if (!ImGui::Begin("Write Program to the M50", &open,
                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                          ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::End();
        write_open = open;
        return;
    }
    {
        // The title bar and its close button, so tests can find them.
        const ImVec2 title_min = ImGui::GetItemRectMin(), title_max = ImGui::GetItemRectMax();
        ui::record_rect(ui::Kind::Label, "Write Program to the M50", "Write Program to the M50",
                        title_min, title_max, ImGui::IsItemHovered());
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        const float font = ImGui::GetFontSize();
        const ImVec2 close_min(title_max.x - pad.x - font, title_min.y);
        ui::record_rect(ui::Kind::Button, "##close", "", close_min,
                        ImVec2(close_min.x + font + pad.x * 2, close_min.y + font + pad.y * 2),
                        false);
    }
    ui::label("This sends the Program to the M50's edit buffer, then stores it at:",
              colour::text_muted);

    std::vector<std::string> banks;
    for (size_t bank = 0; bank < sysex::kBanks; ++bank) banks.push_back(std::string("Bank ") + sysex::bank_letter(bank));
    const std::string preview = "Bank " + std::string(1, sysex::bank_letter(write_bank));
    const int picked = ui::combo("##wb", preview, px(60), banks, write_bank, {},
                                 ImGuiComboFlags_NoArrowButton);
    if (picked >= 0) write_bank = static_cast<uint8_t>(picked);
    ImGui::SameLine();
    int number = write_number;
    ImGui::SetNextItemWidth(px(60));
    if (ImGui::DragInt("##wn", &number, 0.25f, 0, 127, "%03d", ImGuiSliderFlags_AlwaysClamp))
        write_number = static_cast<uint8_t>(std::clamp(number, 0, 127));
    char shown[8];
    std::snprintf(shown, sizeof shown, "%03d", write_number);
    ui::record(ui::Kind::TextField, "##wn", shown);

    ImGui::Dummy(ImVec2(0, px(6) - ImGui::GetStyle().ItemSpacing.y));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(420));
    ui::label("Writing has not been tested on an M50 yet. Back up the bank first (Get bank, then "
              "Save bank). Memory Protect must be off.",
              colour::error);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, px(8) - ImGui::GetStyle().ItemSpacing.y));

    const bool write = ui::button("Write", ui::accent_look());
    ImGui::SameLine();
    const bool cancel = ui::button("Cancel");
    ImGui::End();

    if (write || cancel || !open) write_open = false;
    if (write) ask(model::request::Write{write_bank, write_number});
}

void App::close_dialog() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.4f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowFocus();
    if (ImGui::Begin("Close Patchwell", nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoSavedSettings)) {
        const size_t count = unsaved_count();
        ui::label("Close Patchwell and lose the changes to " + std::to_string(count) +
                      (count == 1 ? " Program?" : " Programs?"),
                  colour::text_bright);
        ImGui::Dummy(ImVec2(0, 8 - ImGui::GetStyle().ItemSpacing.y));
        if (ui::button("Close", ui::accent_look())) close_confirmed = true;
        ImGui::SameLine();
        if (ui::button("Cancel")) close_asked = false;
        if (close_confirmed) close_asked = false;
    }
    ImGui::End();
}

}  // namespace app
