#include "app/group_panel.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include <imgui_internal.h>

#include "app/content_scale.hpp"
#include "app/unchecked_mark.hpp"
#include "app/widgets.hpp"
#include "common/ascii.hpp"
#include "layout/titles.hpp"
#include "params/display.hpp"

namespace app {

namespace {

using layout::palette::raised, layout::palette::border, layout::palette::text_bright,
    layout::palette::text_muted, layout::palette::text_faint, layout::palette::panel;

constexpr layout::Colour kPanelFill = raised;
constexpr layout::Colour kPanelBorder = border;
constexpr layout::Colour kTitleText = text_bright;
constexpr layout::Colour kLabelText = text_muted;
constexpr layout::Colour kEnvelopeFill = panel;

constexpr float kWidgetWidth = 150.0f;
constexpr float kSmallestLabel = 0.8f;  // of the text size
constexpr float kGridSpacingX = 10.0f, kGridSpacingY = 4.0f;
// The label column: at least 110 points, and whatever the 150-point widgets leave.
constexpr float kLabelWidth = kPanelContentWidth - kGridSpacingX - kWidgetWidth;
static_assert(kLabelWidth >= 110.0f);

bool is_envelope(const layout::ParamGroup& group) {
    return group.title.size() > 2 && std::string_view(group.title).ends_with(" EG");
}

bool draws_envelope(const layout::ParamGroup& group, std::span<const uint8_t> data) {
    return is_envelope(group) && layout::envelope_curve(group.fields, data, {}, px(kPanelContentWidth));
}

float header_height() { return std::max(px(14), ImGui::GetTextLineHeight()); }
float row_height() { return ImGui::GetFrameHeight(); }

// What the last confirmed text came to ("Clamped to 127", or why it could not be read): shown
// under its field for a few seconds, and while it is typed into again.
struct TypedNote {
    ImGuiContext* context = nullptr;
    ImGuiID id = 0;
    std::string text;
    double until = 0.0;
};
TypedNote typed_note;
constexpr double kNoteSeconds = 5.0;

void show_typed_note(ImGuiID id, const ImRect& frame) {
    if (typed_note.context != GImGui || typed_note.id != id || typed_note.text.empty()) return;
    if (ImGui::GetActiveID() != id && ImGui::GetTime() > typed_note.until) return;
    ImGui::SetNextWindowPos(ImVec2(frame.Min.x, frame.Max.y + px(2)));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(px(kWidgetWidth * 2), FLT_MAX));
    ImGui::Begin("##typed note", nullptr,
                 ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(kWidgetWidth * 2) - ImGui::GetStyle().WindowPadding.x * 2);
    ui::label(typed_note.text, colour_u32(kLabelText));
    ui::name_last("##typed note");
    ImGui::PopTextWrapPos();
    ImGui::End();
}

void note_typed(ImGuiID id, std::string text) {
    typed_note = {GImGui, id, std::move(text), ImGui::GetTime() + kNoteSeconds};
}

// Ctrl+wheel (Cmd on macOS) over a value: the steps to take, up positive. The field then
// keeps the wheel, so the page does not scroll under it; the plain wheel still scrolls.
int wheel_steps(bool hovered) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool step_key = io.ConfigMacOSXBehaviors ? io.KeySuper : io.KeyCtrl;
    if (!hovered || !step_key) return 0;
    ImGui::SetItemUsingMouseWheel();
    return io.MouseWheel > 0 ? 1 : io.MouseWheel < 0 ? -1 : 0;
}

// The text typed into a drag field, kept from frame to frame until it is confirmed.
struct TypedText {
    ImGuiContext* context = nullptr;
    ImGuiID id = 0;
    std::string start;  // as the field showed the value when typing began
    std::string text;
    int frame = 0;  // the last frame it was typed into
};
TypedText typed_text;

// Reads a confirmed text into `value`; true when it names another value. A text that is not
// a value leaves it, and the note says why.
bool take_typed(const params::Field& field, ImGuiID id, const TypedText& typed_text, int64_t& value) {
    // Escape puts the start text back: nothing was typed.
    if (typed_text.text == typed_text.start) return false;
    const common::Expected<params::TypedValue> typed = field.parse(typed_text.text);
    note_typed(id, typed ? typed->note : typed.error());
    if (!typed || typed->value == value) return false;
    value = typed->value;
    return true;
}

// A text read once another widget has the keys is an edit of this field all the same; the
// toolkit marks only the active widget's edits.
void mark_edited(ImGuiID id) {
    if (GImGui->ActiveId == id || GImGui->ActiveId == 0) ImGui::MarkItemEdited(id);
}

// ImGui's own text mode of a drag field cannot take "+12 dB" (it filters letters and reads
// a leading "+" as "add"), so this is DragScalar with our reading of typed text.
bool drag_field(const params::Field& field, std::string_view label, std::string_view hover, int64_t& value,
                const params::DragRange& range, float width) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    ImGuiContext& g = *GImGui;
    const ImGuiID id = window->GetID("##drag");
    const ImVec2 pos = window->DC.CursorPos;
    const ImRect frame(pos.x, pos.y, pos.x + width, pos.y + ImGui::GetFrameHeight());
    ImGui::ItemSize(frame, g.Style.FramePadding.y);
    if (!ImGui::ItemAdd(frame, id, &frame, ImGuiItemFlags_Inputable)) return false;
    const bool hovered = ImGui::ItemHoverable(frame, id);

    // Left some other way while drawn last frame (another widget took the keys): read now. A
    // text older than that is dropped, as the value it was typed over may be another's by now.
    bool taken = false;
    if (typed_text.context == GImGui && typed_text.id == id && !ImGui::TempInputIsActive(id)) {
        const TypedText left = std::exchange(typed_text, {});
        taken = left.frame + 1 >= ImGui::GetFrameCount() && take_typed(field, id, left, value);
    }

    bool typing = ImGui::TempInputIsActive(id);
    if (!typing) {
        const bool tabbed = (g.LastItemData.StatusFlags & ImGuiItemStatusFlags_FocusedByTabbing) != 0 ||
                            g.NavActivateInputId == id;
        const bool clicked = hovered && g.IO.MouseClicked[0];
        const bool double_clicked = hovered && g.IO.MouseDoubleClicked[0];
        if (tabbed || clicked || double_clicked || g.NavActivateId == id) {
            ImGui::SetActiveID(id, window);
            ImGui::SetFocusID(id, window);
            ImGui::FocusWindow(window);
            g.ActiveIdUsingNavDirMask = (1 << ImGuiDir_Left) | (1 << ImGuiDir_Right);
            typing = tabbed || (clicked && g.IO.KeyCtrl) || double_clicked;
        }
    }

    if (typing) {
        // The text starts as the field shows the value and stays the field's own until it is
        // confirmed: Enter, Tab or leaving the field reads it; Escape drops it.
        if (typed_text.context != GImGui || typed_text.id != id) {
            const std::string start = field.documented(value) ? field.format(value) : "#" + params::decimal(value);
            typed_text = {GImGui, id, start, start, 0};
        }
        char text[64];
        std::snprintf(text, sizeof text, "%s", typed_text.text.c_str());
        ImGui::TempInputText(frame, id, "##drag", text, sizeof text, ImGuiInputTextFlags_AutoSelectAll);
        typed_text.text = text;
        typed_text.frame = ImGui::GetFrameCount();
        // Tab leaves the field only once the next one takes the keys: the text is read now.
        const bool left = !ImGui::TempInputIsActive(id) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Tab));
        const bool changed = (left && take_typed(field, id, std::exchange(typed_text, {}), value)) || taken;
        show_typed_note(id, frame);
        if (changed) mark_edited(id);
        return changed;
    }
    const ImU32 fill = ImGui::GetColorU32(g.ActiveId == id ? ImGuiCol_FrameBgActive
                                          : hovered        ? ImGuiCol_FrameBgHovered
                                                           : ImGuiCol_FrameBg);
    ImGui::RenderNavHighlight(frame, id);
    ImGui::RenderFrame(frame.Min, frame.Max, fill, true, g.Style.FrameRounding);
    int64_t dragged = value;
    // The toolkit speeds a drag up tenfold with Shift; here Shift gives fine steps instead.
    const double speed = g.IO.KeyShift ? range.fine_speed / 10.0 : range.speed;
    bool moved = ImGui::DragBehavior(id, ImGuiDataType_S64, &dragged, static_cast<float>(speed), &range.low,
                                     &range.high, "%lld", ImGuiSliderFlags_None);
    if (const int steps = wheel_steps(hovered)) {
        dragged = value + steps;
        moved = true;
    }
    dragged = std::clamp(dragged, range.low, range.high);
    const bool changed = (moved && dragged != value) || taken;
    if (changed) {
        value = dragged;
        mark_edited(id);
    }
    const std::string shown = field.format(value);
    ImGui::RenderTextClipped(frame.Min, frame.Max, shown.c_str(), nullptr, nullptr, ImVec2(0.5f, 0.5f));
    ui::record_rect(ui::Kind::TextField, label, shown, frame.Min, frame.Max, hovered);
    if (ui::ItemLog* log = ui::attached_log()) log->items.back().hover_text = hover;
    if (hovered && g.ActiveId != id) ui::tooltip(hover);
    show_typed_note(id, frame);
    return changed;
}

bool choice_widget(const params::Field& field, std::string_view label, std::string_view hover,
                   std::span<uint8_t> data, int64_t current, int64_t& written, float width) {
    const std::vector<int64_t> options = field.choice_order();
    std::vector<std::string> entries;
    entries.reserve(options.size());
    for (int64_t option : options) entries.push_back(field.format(option));
    const auto selected = std::find(options.begin(), options.end(), current);
    const int at = selected == options.end() ? -1 : static_cast<int>(selected - options.begin());
    int picked =
        ui::combo(("##" + std::string(label)).c_str(), field.format(current), width, entries, at, hover);
    if (const int steps = wheel_steps(ImGui::IsItemHovered()); steps != 0 && !options.empty())
        picked = std::clamp(at < 0 ? 0 : at + steps, 0, static_cast<int>(options.size()) - 1);
    if (picked < 0 || options[static_cast<size_t>(picked)] == current) return false;
    written = options[static_cast<size_t>(picked)];
    field.set(data, written);
    return true;
}

// What the effect list's search field holds while the list is open.
std::string effect_search;

// The effect type: a list of the effects by name with a search field, which has the keys
// as the list opens; Enter takes the first effect found.
bool effect_picker(const params::Field& field, std::string_view label, std::string_view hover,
                   std::span<uint8_t> data, int64_t current, int64_t& written, float width) {
    const std::string id = "##" + std::string(label);
    const std::string shown = field.format(current);
    ImGui::SetNextItemWidth(width);
    const bool open = ImGui::BeginCombo(id.c_str(), shown.c_str(), ImGuiComboFlags_HeightLarge);
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const bool hovered = ImGui::IsItemHovered();
    std::optional<int64_t> picked;
    if (const int steps = wheel_steps(hovered); steps != 0 && !open)
        picked = std::clamp(current + steps, field.min, field.max);
    if (open) {
        if (ImGui::IsWindowAppearing()) {
            effect_search.clear();
            ImGui::SetKeyboardFocusHere();
        }
        ui::text_field("##effect search", effect_search, "Search effects\u2026", -FLT_MIN);
        const bool enter = ImGui::IsItemFocused() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
        std::optional<int64_t> first;
        for (int64_t type = field.min; type <= field.max; type++) {
            const std::string name = params::effect_name(type);
            if (!common::ascii::contains_ignoring_case(name, effect_search)) continue;
            if (!first) first = type;
            ImGui::PushID(static_cast<int>(type));
            if (ImGui::Selectable(name.c_str(), type == current)) picked = type;
            if (type == current && ImGui::IsWindowAppearing()) ImGui::SetScrollHereY();
            ImGui::PopID();
            ui::record(ui::Kind::Entry, name, name);
        }
        if (enter && first) {
            picked = first;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndCombo();
    }
    ui::record_rect(ui::Kind::Combo, id, shown, min, max, hovered);
    if (ui::ItemLog* log = ui::attached_log()) log->items.back().hover_text = hover;
    if (!open && hovered) ui::tooltip(hover);
    if (!picked || *picked == current) return false;
    written = *picked;
    field.set(data, written);
    return true;
}

// A number the instrument names: a list of its names.
bool named_widget(const params::Field& field, std::string_view label, std::string_view hover,
                  const std::vector<std::string>& names, std::span<uint8_t> data, int64_t current, int64_t& written,
                  float width) {
    const int64_t count = static_cast<int64_t>(names.size());
    const int at = current >= field.min && current - field.min < count ? static_cast<int>(current - field.min) : -1;
    const std::string shown = at >= 0 ? names[static_cast<size_t>(at)] : field.format(current);
    int picked = ui::combo(("##" + std::string(label)).c_str(), shown, width, names, at, hover);
    if (const int steps = wheel_steps(ImGui::IsItemHovered()); steps != 0 && count > 0)
        picked = std::clamp(at < 0 ? 0 : at + steps, 0, static_cast<int>(count) - 1);
    if (picked < 0 || field.min + picked == current) return false;
    written = field.writable(field.min + picked);
    field.set(data, written);
    return true;
}

bool number_widget(const params::Field& field, std::string_view label, std::string_view hover,
                   std::span<uint8_t> data, int64_t current, int64_t& written, float width) {
    int64_t value = current;
    if (!drag_field(field, label, hover, value, field.drag_range(current), width) || value == current) return false;
    written = field.writable(value);
    field.set(data, written);
    return true;
}

bool labelled_widget(const params::Field& field, std::string_view label, std::string_view hover,
                     std::span<uint8_t> data, int64_t& written, float width, const InstrumentNames* names = nullptr) {
    const int64_t current = field.get(data);
    const std::vector<std::string> named =
        names && field.kind == params::Kind::Number ? (*names)(field, data) : std::vector<std::string>{};
    // Fields sharing a byte differ in their lowest bit.
    ImGui::PushID(static_cast<int>(field.off));
    ImGui::PushID(static_cast<int>(field.lo));
    const bool wrote =
        !named.empty()                       ? named_widget(field, label, hover, named, data, current, written, width)
        : field.kind == params::Kind::Choice ? choice_widget(field, label, hover, data, current, written, width)
        : field.show == params::Show::Effect ? effect_picker(field, label, hover, data, current, written, width)
                                             : number_widget(field, label, hover, data, current, written, width);
    ImGui::PopID();
    ImGui::PopID();
    return wrote;
}

// The hover text of a parameter: its whole label, then its values as the M50 shows them,
// then whether its row is yet to be checked against the M50.
std::string hover_text(const params::Field& field, std::string_view label) {
    const std::string range = field.range_text();
    return with_unchecked_note(field, range.empty() ? std::string(label) : std::string(label) + "\n" + range);
}

void field_row(const params::Field& field, const std::string& title, const std::string& label,
               std::span<uint8_t> data, std::vector<FieldEdit>& edits, const InstrumentNames* names) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // An unchecked row's mark takes the end of the label column.
    const float width = px(kLabelWidth) - (field.unchecked ? unchecked_mark_width() : 0.0f);
    const ImVec2 end(pos.x + width, pos.y + row_height());
    ImGui::Dummy(ImVec2(width, row_height()));
    const std::string hover = hover_text(field, label);
    const bool label_hovered = ImGui::IsItemHovered();
    ui::tooltip(hover);
    if (field.unchecked) {
        ImGui::SameLine(0.0f, 0.0f);
        unchecked_mark(field, label);
    }
    // A long label shrinks, down to four fifths of the text size; what is still too long is
    // cut at the column's edge, and its hover text gives it whole.
    const float whole = ImGui::CalcTextSize(label.c_str()).x;
    const float shrink = whole > width ? std::max(kSmallestLabel, width / whole) : 1.0f;
    const float size = ImGui::GetFontSize() * shrink;
    const ImVec4 clip(pos.x, pos.y, end.x, end.y);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), size, ImVec2(pos.x, pos.y + (row_height() - size) / 2),
                                        colour_u32(kLabelText), label.c_str(), nullptr, 0.0f, &clip);
    ImGui::SameLine(0.0f, px(kGridSpacingX));
    int64_t written = 0;
    if (labelled_widget(field, label, hover, data, written, px(kWidgetWidth), names))
        edits.push_back({&field, written, title + " " + label});
    // Recorded after the value, so that the label finds the value's widget first.
    ui::record_rect(ui::Kind::Label, "##label " + label, label, pos, end, label_hovered);
    if (ui::ItemLog* log = ui::attached_log()) log->items.back().hover_text = hover;
}

// The rows of the grid; rows outside the clipping rectangle are stepped over with spacers.
void field_grid(const layout::ParamGroup& group, std::span<uint8_t> data, std::vector<FieldEdit>& edits,
                const InstrumentNames* names) {
    ImGui::PushID(group.title.c_str());
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(px(kGridSpacingX), px(kGridSpacingY)));
    const size_t count = group.fields.size();
    const float pitch = row_height() + px(kGridSpacingY);
    const float top = ImGui::GetCursorScreenPos().y;
    const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
    const auto row_at = [&](float y) {
        return static_cast<size_t>(std::clamp(std::floor((y - top) / pitch), 0.0f, static_cast<float>(count)));
    };
    const size_t first = row_at(clip.Min.y);
    const size_t last = std::max(first, std::min(count, row_at(clip.Max.y) + 1));
    if (first > 0) ImGui::Dummy(ImVec2(px(kPanelContentWidth), first * pitch - px(kGridSpacingY)));
    for (size_t i = first; i < last; i++) {
        const params::Field& field = *group.fields[i];
        field_row(field, group.title, i < group.labels.size() ? group.labels[i] : layout::field_label(field), data,
                  edits, names);
    }
    if (last < count) ImGui::Dummy(ImVec2(px(kPanelContentWidth), (count - last) * pitch - px(kGridSpacingY)));
    ImGui::PopStyleVar();
    ImGui::PopID();
}

// Opened by a right click anywhere on the title row.
void values_menu(const layout::ParamGroup& group, ImVec2 row_min, ImVec2 row_max, ValuesMenu& menu) {
    ImGui::PushID(group.title.c_str());
    const ImGuiID id = ImGui::GetID("##values");
    if (ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(row_min, row_max) &&
        ImGui::IsMouseReleased(ImGuiMouseButton_Right))
        ImGui::OpenPopupEx(id);
    if (ImGui::BeginPopupEx(id, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                    ImGuiWindowFlags_NoSavedSettings)) {
        const std::string copy_hover = "Keep this group's values to paste them into another Program.";
        if (ImGui::MenuItem("Copy values")) menu.copy = &group;
        ui::record(ui::Kind::Entry, "Copy values", "Copy values", true, copy_hover);
        ui::tooltip(copy_hover);
        const auto [can_paste, paste_hover] =
            menu.paste_offer ? menu.paste_offer(group) : std::pair<bool, std::string>{false, {}};
        if (ImGui::MenuItem("Paste values", nullptr, false, can_paste)) menu.paste = &group;
        ui::record(ui::Kind::Entry, "Paste values", "Paste values", can_paste, paste_hover);
        ui::tooltip(paste_hover);
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

}  // namespace

bool has_effect_type(const layout::ParamGroup& group) {
    return std::any_of(group.fields.begin(), group.fields.end(),
                       [](const params::Field* f) { return f->show == params::Show::Effect; });
}

float group_panel_height(const layout::ParamGroup& group, std::span<const uint8_t> data) {
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    float height = kPanelMargin + header_height();
    if (draws_envelope(group, data)) height += spacing + px(layout::kEnvelopeHeight);
    if (!group.fields.empty()) {
        const auto rows = static_cast<float>(group.fields.size());
        height += spacing + rows * row_height() + (rows - 1) * px(kGridSpacingY);
    }
    return height + kPanelMargin;
}

void group_panel(const layout::ParamGroup& group, std::span<uint8_t> data, bool& changed) {
    std::vector<FieldEdit> edits;
    group_panel(group, data, edits);
    if (!edits.empty()) changed = true;
}

void group_panel(const layout::ParamGroup& group, std::span<uint8_t> data, std::vector<FieldEdit>& edits,
                 ValuesMenu* menu, const InstrumentNames* names) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const ImVec2 size(px(kPanelWidth), group_panel_height(group, data));
    if (!ImGui::IsRectVisible(size)) {
        ImGui::Dummy(size);
        return;
    }
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(start.x + size.x, start.y + size.y);
    draw->AddRectFilled(start, end, colour_u32(kPanelFill), px(10));
    draw->AddRect(start, end, colour_u32(kPanelBorder), px(10), 0, 1.0f);

    ImGui::SetCursorScreenPos(ImVec2(start.x + kPanelMargin, start.y + kPanelMargin));
    ImGui::BeginGroup();
    const ImVec2 bar = ImGui::GetCursorScreenPos();
    const float header = header_height();
    ImGui::Dummy(ImVec2(px(4), header));
    const float bar_top = bar.y + (header - px(14)) / 2;
    draw->AddRectFilled(ImVec2(bar.x, bar_top), ImVec2(bar.x + px(4), bar_top + px(14)), colour_u32(group.colour), px(2));
    ImGui::SameLine();
    ui::label(group.title, colour_u32(kTitleText));
    if (menu) values_menu(group, bar, ImVec2(start.x + size.x - kPanelMargin, bar.y + header), *menu);

    if (is_envelope(group)) envelope_graph(px(kPanelContentWidth), group.fields, data, group.colour);
    field_grid(group, data, edits, names);
    ImGui::EndGroup();

    // The panel takes exactly its computed height, whatever its content did.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(size);
}

void envelope_graph(float width, std::span<const params::Field* const> fields,
                    std::span<const uint8_t> data, layout::Colour colour) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // The curve is laid out in points and drawn at the content scale.
    const float scale = content_scale();
    const std::optional<layout::EnvelopeCurve> curve = layout::envelope_curve(fields, data, {0, 0}, width / scale);
    if (!curve) return;
    ImGui::Dummy(ImVec2(width, px(layout::kEnvelopeHeight)));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(pos, ImVec2(pos.x + width, pos.y + px(layout::kEnvelopeHeight)), colour_u32(kEnvelopeFill), px(6));
    if (curve->two_sided) {
        const float y = pos.y + static_cast<float>(curve->baseline) * scale;
        draw->AddLine(ImVec2(pos.x, y), ImVec2(pos.x + width, y), colour_u32(kPanelBorder), 1.0f);
    }
    ImVec2 points[6];
    for (size_t i = 0; i < 6; i++)
        points[i] = ImVec2(pos.x + static_cast<float>(curve->points[i].x) * scale,
                           pos.y + static_cast<float>(curve->points[i].y) * scale);
    draw->AddPolyline(points, 6, colour_u32(colour), ImDrawFlags_None, px(2));
}

bool parameter_widget(const params::Field& field, std::span<uint8_t> data) {
    int64_t written = 0;
    const std::string label = layout::field_label(field);
    return labelled_widget(field, label, hover_text(field, label), data, written, px(kWidgetWidth));
}

void cell_widget(const params::Field& field, const std::string& title, const std::string& label, float width,
                 std::span<uint8_t> data, std::vector<FieldEdit>& edits) {
    const std::string whole = title + " " + label;
    int64_t written = 0;
    if (labelled_widget(field, whole, hover_text(field, whole), data, written, width))
        edits.push_back({&field, written, whole});
}

}  // namespace app
