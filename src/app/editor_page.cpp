#include <imgui.h>

#include "app/app.hpp"

namespace app {

void App::editor_page() {
    editor_header();
    page_tabs();
}

void App::editor_header() {
    const library::Program* program = selected_program();
    if (!program) return;
    ImGui::TextUnformatted(selection.is_stored()
                               ? library::slot_name(selection.bank, selection.number).c_str()
                               : "EDIT BUFFER");
    ImGui::SameLine();
    ImGui::TextUnformatted(program->name().c_str());
}

void App::page_tabs() {}

}  // namespace app
