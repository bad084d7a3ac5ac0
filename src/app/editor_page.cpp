#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/group_panel.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "params/editor_layout.hpp"

namespace app {

namespace {

constexpr size_t kNameLength = 24;

// Space between rows of the page, whatever the theme's item spacing.
void vertical_gap(float points) {
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + points);
}

// Runs on every edit of the name field: the Program takes the text and the field shows
// the Program's name at once, so what the Program drops (trailing blanks) disappears.
int name_edited(ImGuiInputTextCallbackData* data) {
    App& app = *static_cast<App*>(data->UserData);
    library::Program* program = app.current_program_mut();
    if (!program) return 0;
    program->set_name(std::string_view(data->Buf, static_cast<size_t>(data->BufTextLen)));
    app.schedule_live_send();
    const std::string name = program->name();
    if (name != std::string_view(data->Buf, static_cast<size_t>(data->BufTextLen))) {
        const int cursor = data->CursorPos;
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, name.c_str());
        data->CursorPos = data->SelectionStart = data->SelectionEnd =
            std::min(cursor, data->BufTextLen);
    }
    return 0;
}

bool tab_button(const params::EditorPage& page, bool selected) {
    const ui::ButtonLook look =
        selected ? ui::ButtonLook{colour_u32(page.colour), colour::text_on_accent, colour_u32(page.colour)}
                 : ui::ButtonLook{colour::raised, colour::text_bright, colour::border};
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    const bool clicked = ui::button(std::string(page.name).c_str(), look);
    ImGui::PopStyleVar();
    return clicked;
}

}  // namespace

void App::editor_page() {
    const library::Program* program = selected_program();
    if (!program) return;
    editor_header();
    vertical_gap(8.0f);
    page_tabs();
    vertical_gap(8.0f);

    // The working copy: every widget of the frame reads and writes it; the Program
    // takes it back once, after the last group.
    std::vector<uint8_t> data = program->data;
    bool changed = false;

    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(params::kColumnGap, params::kColumnGap));
    // A scroll bar that is always there keeps the column count from flipping as it comes and goes.
    if (ImGui::BeginChild("##groups", ImVec2(0, 0), false, ImGuiWindowFlags_AlwaysVerticalScrollbar)) {
        const std::vector<params::ParamGroup> groups =
            params::gather_groups(params::object("program").fields, page, parameter_search);
        const std::vector<params::GroupColumn> columns =
            params::pack_columns(groups, params::column_count(ImGui::GetContentRegionAvail().x));
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        for (size_t c = 0; c < columns.size(); c++) {
            ImGui::SetCursorScreenPos(
                ImVec2(origin.x + c * (params::kColumnWidth + params::kColumnGap), origin.y));
            ImGui::BeginGroup();
            for (size_t index : columns[c].groups) group_panel(groups[index], data, changed);
            ImGui::EndGroup();
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();

    if (!changed) return;
    library::Program* target = current_program_mut();
    if (!target) return;  // the selection was emptied in this frame: the change is dropped
    target->data = std::move(data);
    target->edited = true;
    schedule_live_send();
}

void App::editor_header() {
    const library::Program* program = selected_program();
    if (!program) return;
    const std::string slot = selection.is_stored()
                                 ? library::slot_name(selection.bank, selection.number)
                                 : "EDIT BUFFER";
    ImGui::AlignTextToFramePadding();
    ui::label(slot, colour::accent, fonts.slot_label);

    ImGui::SameLine();
    char name[kNameLength + 1] = {};
    const std::string current = program->name();
    std::memcpy(name, current.data(), std::min(current.size(), kNameLength));
    ImGui::SetNextItemWidth(330.0f);
    ImGui::PushFont(fonts.large);
    ImGui::InputText("##name", name, sizeof name, ImGuiInputTextFlags_CallbackEdit, name_edited, this);
    ImGui::PopFont();
    ui::record(ui::Kind::TextField, "##name", name);

    ImGui::SameLine();
    ui::label("from " + program->origin, colour::text_faint);

    if (selection.is_stored() && unedited.contains({selection.bank, selection.number})) {
        ImGui::SameLine();
        if (ui::button("Revert", true, "Back to this Program as it was read.")) revert_selected();
    }

    ImGui::SameLine();
    ui::text_field("##find", parameter_search, "Find a parameter\u2026", 180.0f);
}

void App::page_tabs() {
    for (unsigned i = 0; i < params::editor_pages.size(); i++) {
        if (i > 0) ImGui::SameLine();
        if (tab_button(params::editor_pages[i], i == page && parameter_search.empty())) {
            page = i;
            parameter_search.clear();
        }
    }
}

}  // namespace app
