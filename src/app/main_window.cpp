// The title row, the status bar and the placeholder of the central panel.
#include <imgui.h>

#include <string>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "model/arrange.hpp"

namespace app {

namespace {

// A label placed so that its line is centred in a row of the given height.
void centred_label(std::string_view text, ImU32 colour, ImFont* font, float row_top,
                   float row_height, std::string_view hover_text = {}) {
    const float size = font ? font->FontSize : ImGui::GetFontSize();
    ImGui::SetCursorPosY(row_top + (row_height - size) * 0.5f);
    ui::label(text, colour, font, hover_text);
}

// Text on a filled background, naming the kind of object being edited.
void badge(std::string_view text, ImFont* font, float row_top, float row_height,
           std::string_view hover_text) {
    if (font) ImGui::PushFont(font);
    const ImVec2 padding(px(6), px(2));
    const ImVec2 text_size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    const ImVec2 size(text_size.x + padding.x * 2, text_size.y + padding.y * 2);
    ImGui::SetCursorPosY(row_top + (row_height - size.y) * 0.5f);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy(size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, ImVec2(min.x + size.x, min.y + size.y), colour::accent, px(4));
    draw->AddText(ImVec2(min.x + padding.x, min.y + padding.y), colour::text_on_accent,
                  text.data(), text.data() + text.size());
    if (font) ImGui::PopFont();
    ui::tooltip(hover_text);
    ui::record(ui::Kind::Label, text, text, true, hover_text, colour::text_on_accent);
}

ImU32 status_colour(StatusKind kind) {
    switch (kind) {
        case StatusKind::Success: return colour::success;
        case StatusKind::Error: return colour::error;
        default: return colour::text_muted;
    }
}

}  // namespace

void App::title_row() {
    const float top = ImGui::GetCursorPosY();
    const float height = std::max(ImGui::GetFrameHeight(), px(26));
    centred_label("KORG M50", colour::text_bright, fonts.large_strong, top, height);
    ImGui::SameLine();
    centred_label("Patchwell", colour::text_muted, fonts.body, top, height);
    ImGui::SameLine();
    centred_label("BETA", colour::accent, fonts.small_strong, top, height,
                  "Not yet tested with an M50 connected. Back up before writing to the M50.");
    ImGui::SameLine(0, px(8 + 14));
    badge("PROGRAMS", fonts.body_strong, top, height, "Combinations and Drum Kits come next.");
    ImGui::SameLine();
    ImGui::SetCursorPosY(top);
    connection_bar();
    ImGui::SetCursorPosY(top + height);
    ImGui::Dummy(ImVec2(0, 0));
}

void App::status_bar() {
    const float top = ImGui::GetCursorPosY();
    const float height = ImGui::GetFrameHeight();
    centred_label(model.status(), status_colour(model.status_kind()), fonts.body, top, height);
    ui::name_last("status");
    if (model.bank_progress() && model.bank_progress()->second > 0) {
        ImGui::SameLine();
        ImGui::SetCursorPosY(top + (height - px(12)) * 0.5f);
        const float fraction =
            static_cast<float>(model.bank_progress()->first) / static_cast<float>(model.bank_progress()->second);
        const std::string overlay =
            std::to_string(model.bank_progress()->first) + " / " + std::to_string(model.bank_progress()->second);
        ImGui::PushStyleColor(ImGuiCol_PlotHistogram, colour::accent);
        ImGui::ProgressBar(fraction, ImVec2(px(160), px(12)), "");
        ImGui::PopStyleColor();
        ui::record(ui::Kind::Label, "progress", overlay);
    }

    const std::string loaded = model::programs_text(model.library().occupied()) + " loaded";
    ImFont* font = fonts.small ? fonts.small : ImGui::GetFont();
    const float width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, loaded.c_str()).x;
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - width);
    centred_label(loaded, colour::text_faint, fonts.small, top, height);
    float right = ImGui::GetWindowContentRegionMax().x - width - px(14);
    if (midi_log_view.log) {
        const char* toggle = midi_log_view.open ? "Hide MIDI log" : "MIDI log";
        const float toggle_width = ImGui::CalcTextSize(toggle).x + ImGui::GetStyle().FramePadding.x * 2;
        ImGui::SameLine(right - toggle_width);
        ImGui::SetCursorPosY(top);
        midi_log_button();
        right -= toggle_width + px(8);
    }
    const char* backups = "Show backups";
    ImGui::SameLine(right - ImGui::CalcTextSize(backups).x - ImGui::GetStyle().FramePadding.x * 2);
    ImGui::SetCursorPosY(top);
    if (ui::button(backups, true, "Open the folder of the backups: those kept before each write to the M50, and those of Back up the M50\u2026"))
        show_backups();
}

void App::placeholder() {
    ImGui::Dummy(ImVec2(0, px(80) - ImGui::GetStyle().ItemSpacing.y));
    const float width = ImGui::GetContentRegionAvail().x;
    auto centred = [&](const char* text, ImU32 colour, ImFont* font) {
        if (font) ImGui::PushFont(font);
        const float text_width = ImGui::CalcTextSize(text).x;
        if (font) ImGui::PopFont();
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - text_width) * 0.5f));
        ui::label(text, colour, font);
    };
    centred("No Program selected", colour::text_muted, fonts.heading);
    centred("Get one from the M50, or open a .syx or .M50all file.", colour::text_faint, fonts.body);
}

}  // namespace app
