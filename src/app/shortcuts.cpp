#include "app/shortcuts.hpp"

#include <imgui_internal.h>

#include <array>

namespace app {

namespace {

constexpr ShortcutKey letter(char c) { return {c, -1}; }
constexpr ShortcutKey named(ImGuiKey key) { return {0, key}; }
// GLFW_KEY_F2: the toolkit has no name for it, the window system numbers it so.
constexpr ShortcutKey kF2{0, -1, 291};

constexpr std::array kShortcuts = {
    Shortcut{letter('Z'), false, Action::Undo},
    Shortcut{letter('Z'), true, Action::Redo},
    Shortcut{letter('Y'), false, Action::Redo},
    Shortcut{letter('O'), false, Action::Open},
    Shortcut{letter('S'), false, Action::SaveProgram},
    Shortcut{letter('S'), true, Action::SaveBank},
    Shortcut{letter('F'), false, Action::FindParameter},
    Shortcut{letter('F'), true, Action::FindProgram},
    Shortcut{letter('G'), false, Action::GetSelected},
    Shortcut{letter('G'), true, Action::GetBank},
    Shortcut{named(ImGuiKey_Enter), false, Action::Send},
    Shortcut{named(ImGuiKey_KeyPadEnter), false, Action::Send},
    Shortcut{letter('1'), false, Action::Page1},
    Shortcut{letter('2'), false, Action::Page2},
    Shortcut{letter('3'), false, Action::Page3},
    Shortcut{letter('4'), false, Action::Page4},
    Shortcut{letter('5'), false, Action::Page5},
    Shortcut{letter('6'), false, Action::Page6},
    Shortcut{named(ImGuiKey_PageUp), false, Action::PreviousBank},
    Shortcut{named(ImGuiKey_PageDown), false, Action::NextBank},
    Shortcut{letter('D'), false, Action::Compare},
    Shortcut{letter('A'), false, Action::ChooseAll},
    Shortcut{letter('C'), false, Action::Copy},
    Shortcut{letter('X'), false, Action::Cut},
    Shortcut{letter('V'), false, Action::Paste},
    Shortcut{named(ImGuiKey_UpArrow), false, Action::PreviousRow, false},
    Shortcut{named(ImGuiKey_DownArrow), false, Action::NextRow, false},
    Shortcut{named(ImGuiKey_UpArrow), true, Action::ExtendUp, false},
    Shortcut{named(ImGuiKey_DownArrow), true, Action::ExtendDown, false},
    Shortcut{named(ImGuiKey_UpArrow), false, Action::MoveUp, false, true},
    Shortcut{named(ImGuiKey_DownArrow), false, Action::MoveDown, false, true},
    Shortcut{named(ImGuiKey_Home), false, Action::FirstRow, false},
    Shortcut{named(ImGuiKey_End), false, Action::LastRow, false},
    Shortcut{named(ImGuiKey_PageUp), false, Action::PageUpRows, false},
    Shortcut{named(ImGuiKey_PageDown), false, Action::PageDownRows, false},
    Shortcut{kF2, false, Action::Rename, false},
    Shortcut{letter('F'), false, Action::Favourite, false},
};

std::string key_name(const ShortcutKey& key) {
    if (key.character) return std::string(1, key.character);
    if (key.window_key == kF2.window_key) return "F2";
    switch (key.named) {
        case ImGuiKey_Enter: return "Enter";
        case ImGuiKey_KeyPadEnter: return "Keypad Enter";
        case ImGuiKey_PageUp: return "Page Up";
        case ImGuiKey_PageDown: return "Page Down";
        case ImGuiKey_UpArrow: return "Up";
        case ImGuiKey_DownArrow: return "Down";
        case ImGuiKey_Home: return "Home";
        case ImGuiKey_End: return "End";
        default: return "?";
    }
}

int key_index(const ShortcutKey& key) {
    if (key.window_key >= 0) return key.window_key;
    return key.character ? static_cast<unsigned char>(key.character) : ImGui::GetKeyIndex(key.named);
}

}  // namespace

bool editing_text() {
    const ImGuiID active = ImGui::GetActiveID();
    return ImGui::GetIO().WantTextInput || (active != 0 && ImGui::GetInputTextState(active) != nullptr);
}

std::span<const Shortcut> shortcut_table() { return kShortcuts; }

std::string shortcut_text(Action action) {
    const bool mac = ImGui::GetCurrentContext() && ImGui::GetIO().ConfigMacOSXBehaviors;
    for (const Shortcut& shortcut : kShortcuts)
        if (shortcut.action == action)
            return std::string(!shortcut.command ? "" : mac ? "Cmd+" : "Ctrl+") +
                   (!shortcut.alt ? "" : mac ? "Option+" : "Alt+") + (shortcut.shift ? "Shift+" : "") +
                   key_name(shortcut.key);
    return {};
}

std::string with_shortcut(std::string_view hover_text, Action action) {
    const std::string chord = shortcut_text(action);
    if (chord.empty()) return std::string(hover_text);
    return hover_text.empty() ? chord : std::string(hover_text) + "\n" + chord;
}

bool command_key_down() {
    const ImGuiIO& io = ImGui::GetIO();
    return io.ConfigMacOSXBehaviors ? io.KeySuper : io.KeyCtrl;
}

std::optional<Action> pressed_shortcut() {
    const ImGuiIO& io = ImGui::GetIO();
    const bool command = command_key_down();
    if (editing_text()) return std::nullopt;
    // A key alone belongs to an open pop-up (a drop-down list) while there is one.
    const bool popup = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    for (const Shortcut& shortcut : kShortcuts) {
        if (shortcut.command != command || shortcut.alt != io.KeyAlt || (!shortcut.command && popup)) continue;
        const int index = key_index(shortcut.key);
        // A key alone repeats while held: Down held moves on slot by slot.
        if (index >= 0 && shortcut.shift == io.KeyShift && ImGui::IsKeyPressed(index, !shortcut.command))
            return shortcut.action;
    }
    return std::nullopt;
}

}  // namespace app
