#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/group_panel.hpp"
#include "app/shortcuts.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "layout/editor_layout.hpp"
#include "library/category_names.hpp"

namespace app {

namespace {

// Space between rows of the page, whatever the theme's item spacing.
void vertical_gap(float points) {
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + points);
}

// Names hold printable ASCII only; anything else is refused as it is typed, so the
// field never shows what the Program cannot keep.
int name_character(ImGuiInputTextCallbackData* data) {
    return data->EventChar < 0x20 || data->EventChar > 0x7E;
}

bool tab_button(const layout::EditorPage& page, bool selected, std::string_view hover_text) {
    const ui::ButtonLook look =
        selected ? ui::ButtonLook{colour_u32(page.colour), colour::text_on_accent, colour_u32(page.colour)}
                 : ui::ButtonLook{colour::raised, colour::text_bright, colour::border};
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    const bool clicked = ui::button(std::string(page.name).c_str(), look, true, hover_text);
    ImGui::PopStyleVar();
    return clicked;
}

constexpr const char* kEffectNote =
    "Each effect's own parameters are not shown yet: Korg's tables of them could not be read.";

}  // namespace

bool App::shown_is_combination() const { return !collection_program() && model.selection().is_combination(); }

void App::editor_page() {
    const library::Program* program = model.selected_program();
    if (!program) return;
    editor_header();
    vertical_gap(px(8));
    page_tabs();
    vertical_gap(px(8));

    // The working copy: every widget of the frame reads and writes it; what they set
    // goes to the model as requests once the page is drawn.
    std::vector<uint8_t> data = program->data;
    std::vector<FieldEdit> edits;
    ValuesMenu menu;
    menu.paste_offer = [this](const layout::ParamGroup& group) { return paste_offer(group); };

    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(px(layout::kColumnGap), px(layout::kColumnGap)));
    // Another page starts at its top.
    if (std::exchange(groups_page, model.page()) != model.page()) {
        ImGuiNextWindowData& next = ImGui::GetCurrentContext()->NextWindowData;
        next.Flags |= ImGuiNextWindowDataFlags_HasScroll;
        next.ScrollVal = ImVec2(0, 0);
    }
    // A scroll bar that is always there keeps the column count from flipping as it comes and goes.
    if (ImGui::BeginChild("##groups", ImVec2(0, 0), false, ImGuiWindowFlags_AlwaysVerticalScrollbar)) {
        const bool combination = shown_is_combination();
        const std::span<const layout::EditorPage> pages = layout::pages_of(map_object());
        // A page the other kind has and this one lacks shows this kind's first.
        const unsigned page = model.page() < pages.size() ? model.page() : 0;
        // Outlives the drawing: the values menu points into it.
        std::vector<layout::ParamGroup> groups;
        if (combination && page == layout::kTimbresPage && parameter_search.empty()) {
            timbres_page(data, edits);
        } else {
            groups = layout::gather_groups(params::object(map_object()).fields, page, parameter_search, pages);
            // Said once for the page, not on every effect's panel.
            if (std::any_of(groups.begin(), groups.end(), has_effect_type)) {
                ui::label(kEffectNote, colour::text_faint);
                ui::name_last("##effect note");
            }
            group_columns(groups, data, edits, &menu);
        }
        if (menu.copy) copy_group_values(*menu.copy);
        if (menu.paste) paste_group_values(*menu.paste);
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();

    for (FieldEdit& edit : edits)
        ask(model::request::SetValue{edit.field, edit.value, std::move(edit.label)});
}

void App::group_columns(const std::vector<layout::ParamGroup>& groups, std::vector<uint8_t>& data,
                        std::vector<FieldEdit>& edits, ValuesMenu* menu) {
    // The category names of the M50's own Global settings, when the library holds them.
    const std::optional<library::CategoryNames> categories = library::program_category_names(model.library());
    const InstrumentNames names = [&categories](const params::Field& field, std::span<const uint8_t> values) {
        return categories ? library::category_value_names(*categories, field, values) : std::vector<std::string>{};
    };
    const std::vector<layout::GroupColumn> columns =
        layout::columns_for_width(groups, ImGui::GetContentRegionAvail().x, content_scale());
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    for (size_t c = 0; c < columns.size(); c++) {
        ImGui::SetCursorScreenPos(ImVec2(origin.x + c * (px(layout::kColumnWidth) + px(layout::kColumnGap)), origin.y));
        ImGui::BeginGroup();
        // A sound of the collection is looked at, not edited: every field drawn disabled.
        ImGui::BeginDisabled(collection_program() != nullptr);
        for (size_t index : columns[c].groups) group_panel(groups[index], data, edits, menu, &names);
        ImGui::EndDisabled();
        ImGui::EndGroup();
    }
}

void App::editor_header() {
    const library::Program* program = model.selected_program();
    if (!program) return;
    if (collection_program()) {
        collection_header();
    } else {
        slot_header(*program);
    }

    ImGui::SameLine();
    ui::text_field("##find", parameter_search, "Find a parameter\u2026", px(180));

    // The test note's controls go below when the line has no room left for them.
    ImGui::SameLine();
    if (ImGui::GetContentRegionAvail().x < test_note_controls_width()) ImGui::NewLine();
    test_note_controls();
    used_by_line();
}

void App::slot_header(const library::Program& program) {
    const std::string slot = model.selection().is_stored()
                                 ? model::place_name(model::slot_of(model.selection()))
                                 : shown_is_combination() ? "COMBINATION EDIT BUFFER" : "EDIT BUFFER";
    ImGui::AlignTextToFramePadding();
    ui::label(slot, colour::accent, fonts.slot_label);

    ImGui::SameLine();
    name_field(program);

    ImGui::SameLine();
    ui::label("from " + program.origin, colour::text_faint);

    if (model.selection().is_stored() && model.edited(model::slot_of(model.selection()))) {
        ImGui::SameLine();
        if (ui::button("Revert", true,
                       "Back to this " + std::string(model::kind_of(model::slot_of(model.selection())).name) +
                           " as it was read."))
            ask(model::request::Revert{});
    }
}

void App::name_field(const library::Program& program) {
    ImGui::SetNextItemWidth(px(330));
    ImGui::PushFont(fonts.large);
    // One field per Program: choosing another one ends the edit instead of carrying its text over.
    ImGui::PushID(static_cast<int>(model::slot_of(model.selection())));
    // A Program read from the M50 replaced the one being named: the typed text must not
    // overwrite the new name.
    if (name_edit.ended && ImGui::GetActiveID() == ImGui::GetID("##name")) ImGui::ClearActiveID();
    name_edit.ended = false;
    if (ImGui::GetActiveID() != ImGui::GetID("##name")) name_edit.typed.reset();
    char name[sysex::kNameLength + 1] = {};
    const std::string shown = name_edit.typed ? *name_edit.typed : program.name();
    std::memcpy(name, shown.data(), std::min(shown.size(), sysex::kNameLength));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, colour::text_field);
    // F2 or a double click on a row: the field takes the keys in the next frame, with the
    // whole name chosen, to be typed over.
    if (ui::focus_asked("##name")) {
        ImGui::SetKeyboardFocusHere();
        name_edit.select_frames = 2;
    }
    const bool typed = ImGui::InputText("##name", name, sizeof name,
                                        ImGuiInputTextFlags_CallbackCharFilter |
                                            (name_edit.select_frames > 0 ? ImGuiInputTextFlags_AutoSelectAll : 0),
                                        name_character);
    if (name_edit.select_frames > 0) --name_edit.select_frames;
    ImGui::PopStyleColor();
    if (ImGui::IsItemActive()) name_edit.typed = name;
    ImGui::PopID();
    ImGui::PopFont();
    ui::record(ui::Kind::TextField, "##name", name);

    if (typed) ask(model::request::Rename{name});
}

void App::page_tabs() {
    const std::span<const layout::EditorPage> pages = layout::pages_of(map_object());
    const unsigned shown = model.page() < pages.size() ? model.page() : 0;
    for (unsigned i = 0; i < pages.size(); i++) {
        if (i > 0) ImGui::SameLine();
        if (tab_button(pages[i], i == shown && parameter_search.empty(),
                       shortcut_text(page_action(i)))) {
            ask(model::request::ShowPage{i});
            parameter_search.clear();
        }
    }
}

}  // namespace app
