#pragma once
// What a toolbar button or a keyboard shortcut asks the window to do. Both go through
// App::can and App::perform, so a shortcut acts exactly as its button, under the same rules.
#include <cstddef>

namespace app {

enum class Action {
    Open,
    SaveProgram,
    SaveBank,
    FindParameter,
    FindProgram,
    GetEditBuffer,
    GetSlot,
    GetSelected,  // the selected slot, or the edit buffer while it is selected
    GetBank,
    Send,
    Write,
    Page1,  // Page1 … Page6: the editor's pages, in order
    Page2,
    Page3,
    Page4,
    Page5,
    Page6,
    PreviousBank,
    NextBank,
    Undo,
    Redo,
    Compare,
};

constexpr size_t kPageActions = 6;

constexpr Action page_action(size_t page) {
    return static_cast<Action>(static_cast<size_t>(Action::Page1) + page);
}

}  // namespace app
