// The left side panel: bank buttons, the name search, the edit-buffer entry and the rows.
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/shortcuts.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "common/ascii.hpp"
#include "model/arrange.hpp"

namespace app {

namespace {

size_t bank_count(const model::Model& model, const sysex::ObjectKind& kind, size_t bank) {
    size_t count = 0;
    for (size_t number = 0; number < kind.per_bank; ++number)
        if (model.program_at(model::slot_at(kind, bank, number))) ++count;
    return count;
}

// The slots of the shown bank of the kind, or every occupied slot of the kind whose name
// contains the search text.
std::vector<size_t> visible_rows(const model::Model& model, const sysex::ObjectKind& kind, uint8_t shown_bank,
                                 const std::string& search) {
    std::vector<size_t> rows;
    if (search.empty()) {
        for (size_t number = 0; number < kind.per_bank; ++number) rows.push_back(model::slot_at(kind, shown_bank, number));
        return rows;
    }
    for (size_t slot = model::first_slot(kind); slot < model::edit_buffer_slot(kind); ++slot) {
        const library::Program* program = model.program_at(slot);
        if (program && common::ascii::contains_ignoring_case(program->name(), search)) rows.push_back(slot);
    }
    return rows;
}

void text_at(ImDrawList* draw, ImFont* font, ImVec2 min, float x, float height, ImU32 colour,
             const std::string& text) {
    if (!font) font = ImGui::GetFont();
    const float y = min.y + (height - font->FontSize) * 0.5f;
    draw->AddText(font, font->FontSize, ImVec2(min.x + x, y), colour, text.c_str());
}

constexpr const char* kRowsPayload = "patchwell-rows";

constexpr std::string_view kUnsavedHover = "Changed, and neither saved to a file nor written to the M50.";

}  // namespace

void App::kind_switch() {
    const float half = std::max(ImGui::GetContentRegionAvail().x * 0.5f, 1.0f);
    for (const sysex::ObjectKind* kind : {&sysex::kProgramObject, &sysex::kCombinationObject}) {
        if (kind != &sysex::kProgramObject) ImGui::SameLine(0, 0);
        const bool shown = kind->kind == shown_kind;
        const ui::ButtonLook look{shown ? colour::accent : colour::raised,
                                  shown ? colour::text_on_accent : colour::text_bright,
                                  shown ? colour::accent : colour::border, fonts.body_strong};
        const std::string hover = "List the " + std::string(kind->plural) + ", banks A\u2013" +
                                  std::string(1, sysex::bank_letter(kind->banks - 1)) + ".";
        if (ui::button(std::string(kind->plural).c_str(), look, true, hover, ImVec2(half, px(26))))
            show_kind(kind->kind);
    }
    ImGui::Dummy(ImVec2(0, px(4) - ImGui::GetStyle().ItemSpacing.y));
}

void App::show_kind(uint8_t kind) {
    shown_kind = model::edited_kind(kind).kind;
    if (shown_bank >= shown_object().banks) shown_bank = static_cast<uint8_t>(shown_object().banks - 1);
}

void App::list_selection() {
    if (!model.selection().is_stored()) return;
    show_kind(model.selection().object);
    shown_bank = model.selection().bank;
}

void App::program_list() {
    kind_switch();
    const sysex::ObjectKind& kind = shown_object();
    for (size_t bank = 0; bank < kind.banks; ++bank) {
        if (bank > 0) ImGui::SameLine();
        const bool shown = bank == shown_bank;
        const ui::ButtonLook look{shown ? colour::accent : colour::raised,
                                  shown ? colour::text_on_accent : colour::text_bright,
                                  shown ? colour::accent : colour::border, fonts.body_strong};
        const std::string letter(1, sysex::bank_letter(bank));
        std::string hover = "Bank " + letter + ": " + sysex::count_of(bank_count(model, kind, bank), kind);
        // The banks beside the shown one name the shortcut that shows them.
        if (bank + 1 == shown_bank) hover = with_shortcut(hover, Action::PreviousBank);
        if (bank == shown_bank + 1u) hover = with_shortcut(hover, Action::NextBank);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(px(4), ImGui::GetStyle().FramePadding.y));
        if (ui::button(letter.c_str(), look, true, hover, ImVec2(px(34), px(26))))
            shown_bank = static_cast<uint8_t>(bank);
        ImGui::PopStyleVar();
    }
    ImGui::Dummy(ImVec2(0, px(4) - ImGui::GetStyle().ItemSpacing.y));
    ui::text_field("##program_search", program_search, "Find in all banks…",
                   ImGui::GetContentRegionAvail().x);
    ImGui::Dummy(ImVec2(0, px(6) - ImGui::GetStyle().ItemSpacing.y));

    const size_t edit_buffer = model::edit_buffer_slot(kind);
    if (const library::Program* held = model.program_at(edit_buffer)) {
        const bool selected = model.selection() == model::selection_of(edit_buffer);
        const ui::ButtonLook look{selected ? colour::accent : colour::raised,
                                  selected ? colour::text_on_accent : colour::accent,
                                  selected ? colour::accent : colour::border};
        std::string text = "EDIT  " + held->name();
        const bool unsaved_changes = model.unsaved(edit_buffer);
        if (unsaved_changes) text += "  \u2022";
        ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
        if (ui::text_button("edit_buffer", text, look, true, unsaved_changes ? kUnsavedHover : std::string_view(),
                            ImVec2(ImGui::GetContentRegionAvail().x, px(24))))
            ask(model::request::Select{model::selection_of(edit_buffer)});
        ImGui::PopStyleVar();
        ImGui::Dummy(ImVec2(0, px(4) - ImGui::GetStyle().ItemSpacing.y));
    }

    const std::vector<size_t> rows = visible_rows(model, kind, shown_bank, program_search);
    ImGui::BeginChild("rows", ImVec2(0, 0), false);
    const float row_height = px(22);
    const float row_step = row_height + ImGui::GetStyle().ItemSpacing.y;
    const float view_height = ImGui::GetWindowHeight();
    list_view.rows_per_page = static_cast<size_t>(std::max(view_height / row_step, 1.0f));
    if (std::exchange(list_view.scroll_to_selection, false) && model.selection().is_stored()) {
        const auto selected = std::find(rows.begin(), rows.end(), model::slot_of(model.selection()));
        // Scrolled only as far as keeps the selected row in sight, as a browser's list does.
        if (selected != rows.end()) {
            const float top = static_cast<float>(selected - rows.begin()) * row_step;
            if (top < ImGui::GetScrollY())
                ImGui::SetScrollY(top);
            else if (top + row_height > ImGui::GetScrollY() + view_height)
                ImGui::SetScrollY(top + row_height - view_height);
        }
    }
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()), row_step);
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) program_row(rows[static_cast<size_t>(i)]);
    clipper.End();
    ImGui::EndChild();
}

std::vector<size_t> App::shown_slots() const {
    return visible_rows(model, shown_object(), shown_bank, program_search);
}

// Dragging rows: the payload is their slots; dropped on a row they move or, with the
// command key held, are copied there.
void App::drag_rows(size_t slot, const library::Program* program) {
    if (program && ImGui::BeginDragDropSource()) {
        std::vector<size_t> dragged = model.selected_slots();
        // A row outside the chosen ones is dragged alone.
        if (std::find(dragged.begin(), dragged.end(), slot) == dragged.end()) dragged = {slot};
        ImGui::SetDragDropPayload(kRowsPayload, dragged.data(), dragged.size() * sizeof(size_t));
        const std::string text = dragged.size() == 1 ? program->name() : model::objects_text(dragged.size(), slot);
        ImGui::TextUnformatted(text.c_str());
        ImGui::EndDragDropSource();
    }
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kRowsPayload)) {
            std::vector<size_t> from(static_cast<size_t>(payload->DataSize) / sizeof(size_t));
            std::memcpy(from.data(), payload->Data, from.size() * sizeof(size_t));
            ask(model::request::Drop{std::move(from), slot, command_key_down()});
        }
        ImGui::EndDragDropTarget();
    }
}

void App::program_row(size_t index) {
    const float row_height = px(22);
    // Rows are named as on the M50's own list: "A000" for a Combination too.
    const std::string slot = model::place_of(index).name();
    const library::Program* program = model.program_at(index);
    const bool selected = model.selection() == model::selection_of(index);
    const std::vector<size_t> chosen_slots = model.selected_slots();
    const bool chosen = std::binary_search(chosen_slots.begin(), chosen_slots.end(), index);

    ImGui::PushID(static_cast<int>(index));
    const bool clicked =
        ImGui::InvisibleButton("row", ImVec2(std::max(ImGui::GetContentRegionAvail().x, 1.0f), row_height));
    const bool hovered = ImGui::IsItemHovered();
    const bool double_clicked = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    drag_rows(index, program);
    ImGui::PopID();

    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max,
                        chosen ? colour::selected_row : hovered ? colour::raised : colour::panel,
                        px(5));
    text_at(draw, fonts.mono, min, px(6), row_height, selected ? colour::accent : colour::text_faint, slot);
    const std::string name = program ? program->name() : "—";
    const ImU32 name_colour = program ? colour::text_bright : colour::text_faint;
    text_at(draw, fonts.program_name, min, px(46), row_height, name_colour, name);
    // The dot after the name: changes that closing the window would lose.
    ui::record_rect(ui::Kind::Row, slot, name, min, max, hovered, name_colour);
    if (model.unsaved(index)) {
        const ImFont* font = fonts.program_name ? fonts.program_name : ImGui::GetFont();
        const float after = min.x + px(46) + font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, name.c_str()).x + px(7);
        const ImVec2 centre(std::min(after, max.x - px(8)), (min.y + max.y) * 0.5f);
        draw->AddCircleFilled(centre, px(3.5f), colour::accent);
        const ImVec2 dot_min(centre.x - px(5), centre.y - px(5)), dot_max(centre.x + px(5), centre.y + px(5));
        const bool dot_hovered = ImGui::IsMouseHoveringRect(dot_min, dot_max);
        // The whole row shows why the dot is there.
        if (hovered) ui::tooltip(kUnsavedHover);
        ui::record_rect(ui::Kind::Label, "unsaved " + slot, "\u2022", dot_min, dot_max, dot_hovered, colour::accent);
        if (ui::ItemLog* log = ui::attached_log()) log->items.back().hover_text = kUnsavedHover;
    }

    if (clicked) {
        // An empty slot can be chosen too: it is where a paste goes.
        const ImGuiIO& io = ImGui::GetIO();
        const model::PickHow how =
            io.KeyShift ? model::PickHow::Range : command_key_down() ? model::PickHow::Toggle : model::PickHow::Only;
        ask(model::request::Choose{index, how, how == model::PickHow::Range ? shown_slots() : std::vector<size_t>{}});
    }
    if (double_clicked && program) ui::focus_next("##name");
}

}  // namespace app
