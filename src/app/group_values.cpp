// "Copy values" and "Paste values" of a group's title menu: a group's values carried into
// the same group of another Program, or into its twin on the other oscillator.
#include <string>

#include "app/app.hpp"
#include "model/copy_values.hpp"

namespace app {

namespace {

// The whole group of the map's object, also when a search shows only some of its fields.
layout::ParamGroup whole_group(const layout::ParamGroup& shown, const char* object) {
    if (shown.fields.empty()) return shown;
    const std::span<const layout::EditorPage> pages = layout::pages_of(object);
    const std::optional<unsigned> page = layout::page_of(shown.fields.front()->section, pages);
    if (!page) return shown;
    for (layout::ParamGroup& group : layout::gather_groups(params::object(object).fields, *page, "", pages))
        if (group.title == shown.title) return group;
    return shown;
}


}  // namespace

std::pair<bool, std::string> App::paste_offer(const layout::ParamGroup& group) const {
    if (!values_clipboard) return {false, "Copy a group's values first: right-click its title."};
    if (collection_program()) return {false, "A sound of the collection is read-only."};
    if (!model::fits(*values_clipboard, whole_group(group, map_object())))
        return {false, "The " + values_clipboard->title +
                           " values fit only the same group, or its twin on the other oscillator."};
    return {true, "Set this group to the " + values_clipboard->title + " values copied from " +
                      values_clipboard->from + "."};
}

void App::copy_group_values(const layout::ParamGroup& group) {
    const library::Program* program = model.selected_program();
    if (!program) return;
    const std::string from = collection_program() ? "the collection" : model::source_name(model::slot_of(model.selection()));
    values_clipboard = model::copy_group(whole_group(group, map_object()), program->data, from);
    set_status("Copied the " + group.title + " values of " + from + ".", StatusKind::Neutral);
}

void App::paste_group_values(const layout::ParamGroup& group) {
    if (!values_clipboard || collection_program()) return;
    const layout::ParamGroup target = whole_group(group, map_object());
    std::optional<std::vector<model::FieldValue>> values = model::paste_into(*values_clipboard, target);
    if (!values) return;
    const size_t slot = model::slot_of(model.selection());
    ask(model::request::SetValues{slot, std::move(*values),
                                  model::paste_step_name(*values_clipboard, target, model::place_name(slot))});
}

}  // namespace app
