// Stepping through the program list with the keys, as a preset browser does: Up and Down
// choose the row above or below (heard with Live on, as a click), Shift extends the chosen
// rows, Home, End, Page Up and Page Down jump. They act on the Banks list only.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "app/app.hpp"
#include "app/collection_view.hpp"

namespace app {

bool App::can_browse() const {
    if (collection_view && collection_view->tab_open) return can_browse_collection();
    return !shown_slots().empty();
}

void App::browse(Action action) {
    if (collection_view && collection_view->tab_open) return browse_collection(action);
    const std::vector<size_t> rows = shown_slots();
    if (rows.empty()) return;
    const ptrdiff_t last = static_cast<ptrdiff_t>(rows.size()) - 1;
    const auto found = model.selection().is_stored()
                           ? std::find(rows.begin(), rows.end(), model::slot_of(model.selection()))
                           : rows.end();
    // No row listed is selected: the first step lands on the first row (the last going up).
    const bool listed = found != rows.end();
    const ptrdiff_t at = found - rows.begin();
    const ptrdiff_t page = static_cast<ptrdiff_t>(std::max<size_t>(list_view.rows_per_page, 1));
    ptrdiff_t target = 0;
    switch (action) {
        case Action::PreviousRow:
        case Action::ExtendUp: target = listed ? at - 1 : last; break;
        case Action::NextRow:
        case Action::ExtendDown: target = listed ? at + 1 : 0; break;
        case Action::FirstRow: target = 0; break;
        case Action::LastRow: target = last; break;
        case Action::PageUpRows: target = listed ? at - page : 0; break;
        case Action::PageDownRows: target = listed ? at + page : 0; break;
        default: return;
    }
    target = std::clamp<ptrdiff_t>(target, 0, last);
    const bool extend = action == Action::ExtendUp || action == Action::ExtendDown;
    if (listed && target == at) return;  // at the list's end: nothing is chosen or sent again
    const size_t slot = rows[static_cast<size_t>(target)];
    run(model::request::Choose{slot, extend ? model::PickHow::Range : model::PickHow::Only,
                               extend ? rows : std::vector<size_t>{}});
    list_view.scroll_to_selection = true;
}

}  // namespace app
