#include "app/unchecked_mark.hpp"

#include <algorithm>

#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"

namespace app {

namespace {

constexpr float kMarkWidth = 14.0f;  // points

}  // namespace

float unchecked_mark_width() { return px(kMarkWidth); }

void unchecked_mark(const params::Field& field, std::string_view label) {
    if (!field.unchecked) return;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 size(px(kMarkWidth), ImGui::GetFrameHeight());
    ImGui::Dummy(size);
    const ImVec2 max(min.x + size.x, min.y + size.y);
    // A ring with a question mark, in the accent colour: seen at a glance, not loud.
    const ImVec2 centre(min.x + size.x / 2, min.y + size.y / 2);
    const float radius = std::min(size.x, size.y) * 0.4f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddCircle(centre, radius, colour::accent, 0, 1.0f);
    const float font = ImGui::GetFontSize() * 0.75f;
    const ImVec2 text = ImGui::GetFont()->CalcTextSizeA(font, FLT_MAX, 0.0f, "?");
    draw->AddText(ImGui::GetFont(), font, ImVec2(centre.x - text.x / 2, centre.y - text.y / 2), colour::accent, "?");
    const bool hovered = ImGui::IsItemHovered();
    ui::record_rect(ui::Kind::Label, "##unchecked " + std::string(label), "?", min, max, hovered);
    if (ui::ItemLog* log = ui::attached_log()) log->items.back().hover_text = kUncheckedNote;
    ui::tooltip(kUncheckedNote);
}

std::string with_unchecked_note(const params::Field& field, std::string text) {
    if (field.unchecked) text += "\n" + std::string(kUncheckedNote);
    return text;
}

}  // namespace app
