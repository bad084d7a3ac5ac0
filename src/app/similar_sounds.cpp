// "Similar sounds" in the Collection tab: for the sound shown, the sounds whose data differ
// least from it, each chosen like a row of the list.
#include <imgui.h>

#include <string>

#include "app/app.hpp"
#include "app/collection_view.hpp"
#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "collection/similarity.hpp"

namespace app {

namespace {

std::string row_text(const collection::Similar& near) {
    std::string names;
    for (const auto& name : near.sound.names) names += (names.empty() ? "" : " / ") + name;
    return names + "  \xE2\x80\x94  " + collection::distance_words(near.distance);
}

}  // namespace

void App::similar_sounds() {
    CollectionView& view = *collection_view;
    if (ui::button("Similar sounds", view.shown.has_value(),
                   "The sounds whose data differ least from this one, the name left out; those with its oscillator "
                   "mode and multisamples first")) {
        view.similar_to = view.selected;
        view.similar_name = view.shown->name();
        view.similar.reset();
        view.importer->push(collection::request::Similar{view.selected});
    }
    if (!view.similar_to) return;
    ImGui::SameLine();
    if (ui::button("Hide##similar", true, "Hide the similar sounds")) {
        view.similar_to = 0;
        view.similar.reset();
        return;
    }
    if (!view.similar) return ui::label("Finding similar sounds\xE2\x80\xA6", colour::text_muted, fonts.small);
    ui::label("Similar to " + view.similar_name + ":", colour::text_muted, fonts.small);
    if (view.similar->sounds.empty()) ui::label("No other sound to compare with.", colour::text_muted, fonts.small);
    bool others_said = false;
    for (const collection::Similar& near : view.similar->sounds) {
        if (!near.same_voice && !others_said) {
            ui::label("Other oscillator mode or multisamples:", colour::text_muted, fonts.small);
            others_said = true;
        }
        ImGui::PushID("similar");
        ImGui::PushID(static_cast<int>(near.sound.id));
        const std::string text = row_text(near);
        if (ImGui::Selectable(text.c_str(), near.sound.id == view.selected) && near.sound.id != view.selected) {
            view.selected = near.sound.id;
            view.shown.reset();
            view.places.clear();
            view.importer->push(collection::request::Show{near.sound.id});
        }
        ui::record(ui::Kind::Row, "similar:" + near.sound.names.front(), text);
        ImGui::PopID();
        ImGui::PopID();
    }
    if (!view.similar->exact)
        ui::label("Past the first sounds the order is approximate.", colour::text_muted, fonts.small,
                  "Only the nearest sounds by their signature were compared byte for byte");
}

}  // namespace app
