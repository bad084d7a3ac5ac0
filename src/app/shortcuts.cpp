#include "app/shortcuts.hpp"

#include <imgui_internal.h>

#include <array>

namespace app {

namespace {

constexpr ShortcutKey letter(char c) { return {c, -1}; }
constexpr ShortcutKey named(ImGuiKey key) { return {0, key}; }

// Ctrl+C/X/V/A stay free for the librarian.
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
};

std::string key_name(const ShortcutKey& key) {
    if (key.character) return std::string(1, key.character);
    switch (key.named) {
        case ImGuiKey_Enter: return "Enter";
        case ImGuiKey_KeyPadEnter: return "Keypad Enter";
        case ImGuiKey_PageUp: return "Page Up";
        case ImGuiKey_PageDown: return "Page Down";
        default: return "?";
    }
}

int key_index(const ShortcutKey& key) {
    return key.character ? static_cast<unsigned char>(key.character) : ImGui::GetKeyIndex(key.named);
}

bool editing_text() {
    const ImGuiID active = ImGui::GetActiveID();
    return ImGui::GetIO().WantTextInput || (active != 0 && ImGui::GetInputTextState(active) != nullptr);
}

}  // namespace

std::span<const Shortcut> shortcut_table() { return kShortcuts; }

std::string shortcut_text(Action action) {
    const bool mac = ImGui::GetCurrentContext() && ImGui::GetIO().ConfigMacOSXBehaviors;
    for (const Shortcut& shortcut : kShortcuts)
        if (shortcut.action == action)
            return std::string(mac ? "Cmd+" : "Ctrl+") + (shortcut.shift ? "Shift+" : "") + key_name(shortcut.key);
    return {};
}

std::string with_shortcut(std::string_view hover_text, Action action) {
    const std::string chord = shortcut_text(action);
    if (chord.empty()) return std::string(hover_text);
    return hover_text.empty() ? chord : std::string(hover_text) + "\n" + chord;
}

std::optional<Action> pressed_shortcut() {
    const ImGuiIO& io = ImGui::GetIO();
    const bool command = io.ConfigMacOSXBehaviors ? io.KeySuper : io.KeyCtrl;
    if (!command || io.KeyAlt || editing_text()) return std::nullopt;
    for (const Shortcut& shortcut : kShortcuts) {
        const int index = key_index(shortcut.key);
        if (index >= 0 && shortcut.shift == io.KeyShift && ImGui::IsKeyPressed(index, false))
            return shortcut.action;
    }
    return std::nullopt;
}

}  // namespace app
