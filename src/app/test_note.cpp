// The test note: hearing a Program on the M50 without sending it. "Play" sounds the note
// while it is held; with "Play with keys" on, the computer keyboard's A–K row plays notes
// while no text field has the keys. Each frame the notes held are worked out afresh and the
// model starts and stops notes to match, so a key let go, the window losing the keys (the
// toolkit then lets every key go) or the toggle switched off never leaves a note sounding.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/shortcuts.hpp"
#include "app/widgets.hpp"

namespace app {

namespace {

// The row as a piano's keys from C: A S D F G H J K the white keys, W E T Y U the black ones.
struct KeyNote {
    char key;
    uint8_t semitones;
};
constexpr std::array kKeyNotes = {
    KeyNote{'A', 0},  KeyNote{'W', 1},  KeyNote{'S', 2}, KeyNote{'E', 3}, KeyNote{'D', 4},
    KeyNote{'F', 5},  KeyNote{'T', 6},  KeyNote{'G', 7}, KeyNote{'Y', 8}, KeyNote{'H', 9},
    KeyNote{'U', 10}, KeyNote{'J', 11}, KeyNote{'K', 12},
};

constexpr char kPlay[] = "Play";
constexpr char kPlayWithKeys[] = "Play with keys";

}  // namespace

// How wide "Play" and its toggle are together, so that the header can make room for them.
float App::test_note_controls_width() const {
    const ImGuiStyle& style = ImGui::GetStyle();
    return ImGui::CalcTextSize(kPlay).x + style.FramePadding.x * 2 + style.ItemSpacing.x + ImGui::GetFrameHeight() +
           style.ItemInnerSpacing.x + ImGui::CalcTextSize(kPlayWithKeys).x;
}

void App::test_note_controls() {
    const bool connected = model.connection().has_value();
    ui::button(kPlay, connected,
               connected ? "Play the test note on the M50 while held, with the Program in its edit buffer. Nothing is sent of this Program."
                         : "Connect the M50 to play a note.");
    hold_test_note_while_active();
    ImGui::SameLine();
    ui::checkbox(kPlayWithKeys, test_note.keys,
                 "The computer keys play notes on the M50: A S D F G H J K are C to C, W E T Y U the sharps. "
                 "Not while a text field has the keys.");
}

void App::hold_test_note_while_active() {
    if (ImGui::IsItemActive()) test_note.held = true;
}

void App::play_test_notes() {
    std::vector<uint8_t> notes;
    if (std::exchange(test_note.held, false)) notes.push_back(test_note.note);
    const ImGuiIO& io = ImGui::GetIO();
    // A chord with Ctrl, Cmd or Alt is a shortcut, not a note.
    if (test_note.keys && !editing_text() && !io.KeyCtrl && !io.KeySuper && !io.KeyAlt) {
        const int octave = test_note.note - test_note.note % 12;
        for (const KeyNote& key : kKeyNotes) {
            const int note = octave + key.semitones;
            if (io.KeysDown[static_cast<unsigned char>(key.key)] && note <= 127 &&
                std::find(notes.begin(), notes.end(), note) == notes.end())
                notes.push_back(static_cast<uint8_t>(note));
        }
    }
    if (notes.empty() && model.sounding().empty()) return;
    run(model::request::HoldNotes{std::move(notes), test_note.velocity});
}

}  // namespace app
