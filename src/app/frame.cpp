// One frame: worker events, the live send, then the panels in their fixed order.
#include <imgui.h>

#include <algorithm>

#include "app/app.hpp"
#include "app/collection_view.hpp"
#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"

namespace app {

namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

void begin_panel(const char* name, ImVec2 padding, ImU32 background, ImGuiWindowFlags flags) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, background);
    ImGui::Begin(name, nullptr, kPanelFlags | flags);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
}

// Panel edges lie outside the panel's own clip rectangle, which is inset by its padding.
void line(ImVec2 from, ImVec2 to) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRectFullScreen();
    draw->AddLine(from, to, colour::border, 1.0f);
    draw->PopClipRect();
}

}  // namespace

void App::update() {
    ui::attach_log(item_log);
    midi::Event event;
    while (events.try_take(event) == midi::Take::Item) handle_event(std::move(event));
    run(model::request::Tick{});
    close_after_written();
    show_viewed();
    // A dialog that acts on the set holds the window behind it: no shortcut, click or
    // dropped file reaches it (files dropped meanwhile wait for the dialog to close).
    const bool held = dialog_open();
    if (!held) {
        open_dropped();
        apply_shortcuts();
    }
    if (held) ImGui::BeginDisabled();

    const ImVec2 display = ImGui::GetIO().DisplaySize;

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(display.x, 0));  // 0: fit the height to the content
    begin_panel("top", ImVec2(px(14), px(10)), colour::panel_dark, ImGuiWindowFlags_NoScrollbar);
    title_row();
    toolbar();  // the item spacing below the title row is the 6 points between them
    const float top = ImGui::GetWindowHeight();
    line(ImVec2(0, top - 0.5f), ImVec2(display.x, top - 0.5f));
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(0, display.y), ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowSize(ImVec2(display.x, 0));
    begin_panel("bottom", ImVec2(px(14), px(6)), colour::panel_dark, ImGuiWindowFlags_NoScrollbar);
    status_bar();
    const float bottom = ImGui::GetWindowHeight();
    line(ImGui::GetWindowPos(), ImVec2(display.x, ImGui::GetWindowPos().y));
    ImGui::End();

    const float middle = std::max(display.y - top - bottom, 1.0f);
    ImGui::SetNextWindowPos(ImVec2(0, top));
    ImGui::SetNextWindowSize(ImVec2(px(270), middle), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints(ImVec2(px(96), middle),
                                        ImVec2(std::max(px(96), display.x - px(200)), middle));
    begin_panel("programs", ImVec2(px(10), px(10)), colour::panel,
                ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    // The side panel's width is the toolkit's to remember, like a resized window.
    const float side = ImGui::GetWindowWidth();
    side_panel();
    show_viewed();  // the Collection tab may have opened, closed or shown another sound
    line(ImVec2(side - 0.5f, top), ImVec2(side - 0.5f, top + middle));
    ImGui::End();

    // A wide window shows the program list beside the Collection tab, for sounds to be dragged onto it.
    const float beside = banks_beside_width(side);
    if (beside > 0) {
        ImGui::SetNextWindowPos(ImVec2(side, top));
        ImGui::SetNextWindowSize(ImVec2(beside, middle));
        begin_panel("banks_beside", ImVec2(px(10), px(10)), colour::panel,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoResize);
        program_list();
        line(ImVec2(side + beside - 0.5f, top), ImVec2(side + beside - 0.5f, top + middle));
        ImGui::End();
    }

    ImGui::SetNextWindowPos(ImVec2(side + beside, top));
    ImGui::SetNextWindowSize(ImVec2(std::max(display.x - side - beside, 1.0f), middle));
    begin_panel("central", ImVec2(px(16), px(16)), colour::panel_dark, 0);
    central_panel();
    ImGui::End();

    midi_log_panel();
    if (held) ImGui::EndDisabled();
    // The close prompt holds the other dialogs too.
    const bool closing = close_asked;
    if (closing) ImGui::BeginDisabled();
    if (write_view.open) write_dialog();
    if (collection_view && collection_view->copy_to.open) copy_to_slot_dialog();
    if (whole_backup.open) whole_backup_dialog();
    if (add_asked) add_to_set_dialog();
    if (closing) ImGui::EndDisabled();
    if (close_asked) close_dialog();
    // A drag or a typed value is one step, from press or focus until the field is let go.
    if (!ImGui::IsAnyItemActive()) ask(model::request::EndStep{});
    apply_asked();
    play_test_notes();  // after a Hear button's send, so the note plays the Program sent
    ui::focus_next({});  // a field asked for but not drawn this frame is not focused later
}

void App::central_panel() {
    if (collection_program()) {
        // From the collection: its pages can be browsed, but no edit reaches it.
        ui::label("From the collection, read-only", colour::text_muted, fonts.small);
        editor_page();
    } else if (compare_view.with && model.selected_program())
        compare_panel();
    else if (model.selected_program())
        editor_page();
    else
        placeholder();
}

}  // namespace app
