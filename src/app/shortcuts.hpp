#pragma once
// The keyboard shortcuts: one table of key chords and the actions they ask for.
// Ctrl is the command key; on macOS (the toolkit's Mac behaviours) Cmd takes its place.
#include <imgui.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/actions.hpp"

namespace app {

struct ShortcutKey {
    char character = 0;    // a letter or digit, as the window system numbers it
    ImGuiKey named = -1;   // otherwise a key the toolkit names (Enter, Page Up …)
    int window_key = -1;   // otherwise a key only the window system numbers (F2)
};

struct Shortcut {
    ShortcutKey key;
    bool shift = false;
    Action action;
    bool command = true;  // false: the key alone, without Ctrl (Up, Down, F2)
    bool alt = false;     // with Alt (Option on macOS)
};

// The command key (Ctrl, or Cmd on macOS) is held.
bool command_key_down();

std::span<const Shortcut> shortcut_table();

// "Ctrl+Shift+S" (or "Cmd+Shift+S" on macOS; Option for Alt) for the action's first chord; empty when none.
std::string shortcut_text(Action action);
// The hover text with the action's chord on a line of its own.
std::string with_shortcut(std::string_view hover_text, Action action);

// A text field has the keys.
bool editing_text();

// The action whose chord was pressed in this frame, unless a text field is being edited
// (or, for a key alone, a pop-up is open).
std::optional<Action> pressed_shortcut();

}  // namespace app
