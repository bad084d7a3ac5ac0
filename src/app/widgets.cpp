#include "app/widgets.hpp"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "app/theme.hpp"

namespace ui {

namespace {

std::string visible_text(std::string_view label) {
    return std::string(label.substr(0, label.find("##")));
}

}  // namespace

void attach_log(ItemLog* log) { ImGui::GetIO().UserData = log; }

ItemLog* attached_log() { return static_cast<ItemLog*>(ImGui::GetIO().UserData); }

void show_tooltip(std::string_view hover_text) {
    if (hover_text.empty()) return;
    // The tooltip's own colours, never those of the widget it explains: an accent
    // button's dark text would be dark on the tooltip's dark background.
    ImGui::PushStyleColor(ImGuiCol_Text, app::colour::tooltip_text);
    ImGui::PushStyleColor(ImGuiCol_PopupBg, app::colour::tooltip_background);
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 28.0f);
    ImGui::TextUnformatted(hover_text.data(), hover_text.data() + hover_text.size());
    ImGui::PopTextWrapPos();
    record(Kind::Tooltip, "tooltip", hover_text, true, {}, ImGui::GetColorU32(ImGuiCol_Text));
    ImGui::EndTooltip();
    ImGui::PopStyleColor(2);
}

void record_rect(Kind kind, std::string_view label, std::string_view text, ImVec2 min, ImVec2 max,
                 bool hovered, ImU32 colour) {
    ItemLog* log = attached_log();
    if (!log) return;
    Item item;
    item.kind = kind;
    item.label = label;
    item.text = text;
    item.min = min;
    item.max = max;
    item.hovered = hovered;
    item.colour = colour;
    // Drawn inside a disabled block (a read-only page): it takes no pointer and no keys.
    item.enabled = (GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) == 0;
    log->items.push_back(std::move(item));
}

void record(Kind kind, std::string_view label, std::string_view text, bool enabled,
            std::string_view hover_text, ImU32 colour) {
    ItemLog* log = attached_log();
    if (!log) return;
    record_rect(kind, label, text, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled), colour);
    log->items.back().enabled = log->items.back().enabled && enabled;
    log->items.back().hover_text = hover_text;
}

void name_last(std::string_view label) {
    ItemLog* log = attached_log();
    if (log && !log->items.empty()) log->items.back().label = label;
}

void tooltip(std::string_view hover_text) {
    // A disabled button's hover text says why it is disabled.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_tooltip(hover_text);
}

void label(std::string_view text, ImU32 colour, ImFont* font, std::string_view hover_text) {
    if (font) ImGui::PushFont(font);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    if (font) ImGui::PopFont();
    record(Kind::Label, text, text, true, hover_text, colour);
    tooltip(hover_text);
}

bool button(const char* label, bool enabled, std::string_view hover_text, ImVec2 size) {
    ImGui::BeginDisabled(!enabled);
    bool clicked = ImGui::Button(label, size);
    ImGui::EndDisabled();
    record(Kind::Button, label, visible_text(label), enabled, hover_text,
           ImGui::GetColorU32(ImGuiCol_Text));
    tooltip(hover_text);
    return clicked && enabled;
}

bool button(const char* label, const ButtonLook& look, bool enabled, std::string_view hover_text,
            ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_Button, look.fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, look.fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, look.fill);
    ImGui::PushStyleColor(ImGuiCol_Text, look.text);
    ImGui::PushStyleColor(ImGuiCol_Border, look.border);
    if (look.font) ImGui::PushFont(look.font);
    bool clicked = button(label, enabled, hover_text, size);
    if (look.font) ImGui::PopFont();
    ImGui::PopStyleColor(5);
    return clicked;
}

bool text_button(std::string_view id, std::string_view text, const ButtonLook& look, bool enabled,
                 std::string_view hover_text, ImVec2 size) {
    if (look.font) ImGui::PushFont(look.font);
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const ImVec2 text_size = ImGui::CalcTextSize(begin, end, false);
    if (size.x <= 0) size.x = text_size.x + style.FramePadding.x * 2;
    if (size.y <= 0) size.y = text_size.y + style.FramePadding.y * 2;
    ImGui::PushStyleColor(ImGuiCol_Button, look.fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, look.fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, look.fill);
    ImGui::PushStyleColor(ImGuiCol_Border, look.border);
    ImGui::BeginDisabled(!enabled);
    const std::string label = "##" + std::string(id);
    const bool clicked = ImGui::Button(label.c_str(), size);
    ImGui::EndDisabled();
    ImGui::PopStyleColor(4);
    // Drawn by hand: the toolkit would cut the text at a "##".
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const ImVec4 clip(min.x + style.FramePadding.x, min.y, max.x - style.FramePadding.x, max.y);
    const float free_x = std::max(0.0f, clip.z - clip.x - text_size.x);
    const ImVec2 at(clip.x + free_x * style.ButtonTextAlign.x,
                    min.y + (max.y - min.y - text_size.y) * style.ButtonTextAlign.y);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, look.text, begin, end, 0.0f,
                                        &clip);
    if (look.font) ImGui::PopFont();
    record(Kind::Button, label, text, enabled, hover_text, look.text);
    tooltip(hover_text);
    return clicked && enabled;
}

bool text_selectable(std::string_view id, std::string_view text, bool selected, float width) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    width = std::max({width, ImGui::CalcTextSize(begin, end, false).x, ImGui::GetContentRegionAvail().x});
    const std::string label = "##" + std::string(id);
    const bool chosen = ImGui::Selectable(label.c_str(), selected, 0, ImVec2(width, 0));
    // Drawn by hand: the toolkit would cut the text at a "##".
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const ImVec4 clip(min.x, min.y, max.x, max.y);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, ImGui::GetColorU32(ImGuiCol_Text),
                                        begin, end, 0.0f, &clip);
    return chosen;
}

ButtonLook accent_look() {
    return {app::colour::accent, app::colour::text_on_accent, app::colour::accent};
}

bool checkbox(const char* label, bool& value, std::string_view hover_text) {
    bool changed = ImGui::Checkbox(label, &value);
    record(Kind::Checkbox, label, visible_text(label), true, hover_text);
    tooltip(hover_text);
    return changed;
}

namespace {
std::string focus_wanted;
}

void focus_next(std::string_view label) { focus_wanted = label; }

bool focus_asked(std::string_view label) {
    if (focus_wanted.empty() || focus_wanted != label) return false;
    focus_wanted.clear();
    return true;
}

bool text_field(const char* label, std::string& text, std::string_view hint, float width) {
    if (focus_asked(label)) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(width);
    std::string hint_text(hint);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, app::colour::text_field);
    bool changed = ImGui::InputTextWithHint(label, hint_text.c_str(), &text);
    ImGui::PopStyleColor();
    record(Kind::TextField, label, text);
    return changed;
}

int combo(const char* label, const std::string& preview, float width,
          const std::vector<std::string>& entries, int current, std::string_view hover_text,
          ImGuiComboFlags flags) {
    int picked = -1;
    ImGui::SetNextItemWidth(width);
    bool open = ImGui::BeginCombo(label, preview.c_str(), flags);
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    bool hovered = ImGui::IsItemHovered();
    if (open) {
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            ImGui::PushID(i);
            if (ImGui::Selectable(entries[i].c_str(), i == current)) picked = i;
            record(Kind::Entry, entries[i], entries[i]);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    record_rect(Kind::Combo, label, preview, min, max, hovered);
    if (ItemLog* log = attached_log()) log->items.back().hover_text = hover_text;
    if (!open && hovered) show_tooltip(hover_text);
    return picked;
}

}  // namespace ui
