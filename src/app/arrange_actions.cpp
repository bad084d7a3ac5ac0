// The program list's keyboard actions: choose all, copy, cut, paste, move, rename.
// They act on the Banks list; in the Collection tab only Copy does, taking the sound shown.
#include <algorithm>
#include <string>

#include "app/app.hpp"
#include "app/collection_view.hpp"
#include "app/widgets.hpp"

namespace app {

namespace {

bool collection_open(const App& app) { return app.collection_view && app.collection_view->tab_open; }

}  // namespace

bool App::can_arrange(Action action) const {
    if (action == Action::Copy && collection_open(*this)) return collection_program() != nullptr;
    if (collection_open(*this)) return false;
    const std::vector<size_t> chosen = model.selected_slots();
    const bool programs = std::any_of(chosen.begin(), chosen.end(), [&](size_t s) { return model.program_at(s); });
    switch (action) {
        case Action::ChooseAll: return true;
        case Action::Paste: return !model.clipboard().empty();
        case Action::Rename: return model.selected_program() != nullptr;
        default: return programs;  // copy, cut and the moves
    }
}

void App::arrange(Action action) {
    switch (action) {
        case Action::ChooseAll: run(model::request::ChooseAll{shown_slots()}); return;
        case Action::Copy:
            if (const library::Program* sound = collection_open(*this) ? collection_program() : nullptr) {
                run(model::request::CopyProgram{*sound});
                return;
            }
            run(model::request::Copy{});
            return;
        case Action::Cut: run(model::request::Cut{}); break;
        case Action::Paste: run(model::request::Paste{}); break;
        case Action::MoveUp: run(model::request::Move{-1}); break;
        case Action::MoveDown: run(model::request::Move{1}); break;
        case Action::Rename: ui::focus_next("##name"); return;
        default: return;
    }
    // The list follows the Programs it moved or pasted into another bank.
    if (program_search.empty()) list_selection();
}

}  // namespace app
