// The tag field of the Collection tab: Enter adds the tag typed, and the tags already in
// use are suggested under it as it is typed, chosen with the pointer or Up, Down and Enter.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/collection_view.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "common/ascii.hpp"

namespace app {

namespace {

// The tags in use that hold the typed text (any case), those of the sound itself left out.
std::vector<std::string> suggestions(const std::vector<std::string>& used, const std::string& typed,
                                     const std::vector<std::string>& own) {
    std::vector<std::string> found;
    if (typed.empty()) return found;
    const std::string wanted = common::ascii::lower(typed);
    for (const std::string& tag : used) {
        const std::string lowered = common::ascii::lower(tag);
        if (lowered != wanted && lowered.find(wanted) != std::string::npos &&
            std::find(own.begin(), own.end(), tag) == own.end())
            found.push_back(tag);
    }
    return found;
}

}  // namespace

void App::collection_tag_field(float width) {
    CollectionView& view = *collection_view;
    const auto current = std::find_if(view.sounds.begin(), view.sounds.end(),
                                      [&](const auto& s) { return s.id == view.selected; });
    const std::vector<std::string> own = current != view.sounds.end() ? current->tags : std::vector<std::string>{};
    const auto add = [&](const std::string& tag) {
        view.importer->push(collection::request::Tag{view.selected, tag, true});
        view.new_tag.clear();
        view.suggestion = -1;
    };

    // The field and its button share the line: the field takes what the button leaves.
    const char* button_text = "Add tag";
    const ImGuiStyle& style = ImGui::GetStyle();
    const float button_width = ImGui::CalcTextSize(button_text).x + style.FramePadding.x * 2;
    const float field_width = std::max(width - button_width - style.ItemSpacing.x, button_width);
    const bool was_typing = ImGui::GetActiveID() == ImGui::GetID("##collection_tag");
    if (ui::text_field("##collection_tag", view.new_tag, "New tag", field_width)) view.suggestion = -1;
    const std::vector<std::string> offered = suggestions(view.used_tags, view.new_tag, own);
    if (was_typing && !offered.empty()) {
        const int last = static_cast<int>(offered.size()) - 1;
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow))) view.suggestion = std::min(view.suggestion + 1, last);
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow))) view.suggestion = std::max(view.suggestion - 1, -1);
    }
    view.suggestion = std::min(view.suggestion, static_cast<int>(offered.size()) - 1);
    const bool entered = was_typing && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                                        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)));
    if (entered && view.suggestion >= 0)
        add(offered[static_cast<size_t>(view.suggestion)]);
    else if (entered && !view.new_tag.empty())
        add(view.new_tag);
    ImGui::SameLine();
    if (ui::button(button_text, !view.new_tag.empty(), "Adds the tag typed (Enter)")) add(view.new_tag);

    if (view.new_tag.empty()) return;
    for (size_t i = 0; i < offered.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const bool chosen = static_cast<int>(i) == view.suggestion;
        ImGui::PushStyleColor(ImGuiCol_Text, chosen ? colour::accent : colour::text_muted);
        const bool clicked = ImGui::Selectable(offered[i].c_str(), chosen, 0, ImVec2(field_width, 0));
        ImGui::PopStyleColor();
        ui::record(ui::Kind::Entry, "suggest:" + offered[i], offered[i]);
        ImGui::PopID();
        if (clicked) return add(offered[i]);
    }
}

}  // namespace app
