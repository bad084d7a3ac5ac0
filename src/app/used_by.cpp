// "Used by" under a Program's editor header: the Combinations that play it and the Programs
// whose drum track plays it, each a click away.
#include <imgui.h>

#include <string>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"

namespace app {

namespace {

// More than this many users are counted rather than listed.
constexpr size_t kListed = 12;

std::string user_text(const library::Program* object, size_t slot) {
    return model::place_name(slot) + (object ? " " + object->name() : std::string());
}

}  // namespace

void App::used_by_line() {
    if (!model.selection().is_stored() || model.selection().is_combination()) return;
    const library::Users& users = model.users().of(model::slot_of(model.selection()));
    if (users.empty()) return;
    std::vector<size_t> slots;
    for (size_t c : users.combinations) slots.push_back(model::kFirstCombinationSlot + c);
    slots.insert(slots.end(), users.programs.begin(), users.programs.end());

    ImGui::AlignTextToFramePadding();
    ui::label("Used by", colour::text_faint, nullptr,
              "The Combinations whose timbres or drum track play this Program, and the Programs whose drum "
              "track plays it. Click one to go there.");
    const ui::ButtonLook look{colour::raised, colour::text_bright, colour::border};
    for (size_t i = 0; i < slots.size() && i < kListed; ++i) {
        ImGui::SameLine();
        const std::string text = user_text(model.program_at(slots[i]), slots[i]);
        if (ImGui::GetContentRegionAvail().x < ImGui::CalcTextSize(text.c_str()).x + px(16)) ImGui::NewLine();
        if (ui::text_button("used by " + std::to_string(slots[i]), text, look))
            ask(model::request::Select{model::selection_of(slots[i])});
    }
    if (slots.size() > kListed) {
        ImGui::SameLine();
        ui::label("and " + std::to_string(slots.size() - kListed) + " more", colour::text_faint);
    }
}

}  // namespace app
