#pragma once
// What a toolbar button or a keyboard shortcut asks the window to do. Both go through
// App::can and App::perform, so a shortcut acts exactly as its button, under the same rules.
#include <cstddef>

namespace app {

enum class Action {
    Open,
    SaveProgram,
    SaveBank,
    SaveAll,  // every Program and every other object the window holds, in one file
    ExportWithPrograms,  // the chosen Combinations with every Program they play, in one file
    AddToSet,  // a file's Combinations and the Programs they play, into empty slots of the set
    FindParameter,
    FindProgram,
    GetEditBuffer,
    GetSlot,
    GetSelected,  // the selected slot, or the edit buffer while it is selected
    GetBank,
    BackUp,  // "Back up the M50…": the dialog of a whole backup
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
    // Rearranging in the program list (arrange_actions.cpp).
    ChooseAll,
    Copy,
    Cut,
    Paste,
    MoveUp,
    MoveDown,
    Rename,
    // Stepping through the program list's rows (list_keys.cpp).
    PreviousRow,
    NextRow,
    ExtendUp,  // Shift+Up: the chosen rows grow by one, as a Shift+click there
    ExtendDown,
    FirstRow,
    LastRow,
    PageUpRows,
    PageDownRows,
    Favourite,  // the star of the sound chosen in the Collection tab
};

constexpr size_t kPageActions = 6;

// The program list's rearranging actions.
constexpr bool arranges(Action action) {
    switch (action) {
        case Action::ChooseAll:
        case Action::Copy:
        case Action::Cut:
        case Action::Paste:
        case Action::MoveUp:
        case Action::MoveDown:
        case Action::Rename:
            return true;
        default:
            return false;
    }
}

// The program list's stepping actions: a row chosen as a click chooses it.
constexpr bool browses(Action action) {
    return action >= Action::PreviousRow && action <= Action::PageDownRows;
}

constexpr Action page_action(size_t page) {
    return static_cast<Action>(static_cast<size_t>(Action::Page1) + page);
}

}  // namespace app
