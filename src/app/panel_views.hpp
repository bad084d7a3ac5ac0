#pragma once
// What the window's own panels hold between frames, apart from the model: each panel's
// state in its own struct, as CollectionView is for the Collection tab.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/compare_with.hpp"
#include "midi/log.hpp"

namespace app {

// The Write dialog (write_dialog.cpp): whether it is shown, and where and what it writes.
struct WriteView {
    bool open = false;
    // Each to its own slot, unless the user chose other slots: from bank/number on.
    bool elsewhere = false;
    uint8_t bank = 0;
    uint8_t number = 0;
    // This Program, the selected Programs, the shown bank, or every one with unsaved changes.
    enum class Scope { This, Selected, Bank, Changed };
    Scope scope = Scope::This;
};

// The library slots the Write dialog's choice takes its Programs from.
struct WriteSources {
    std::vector<size_t> slots;
    bool keep_gaps = false;
    // How many slots they take from the start slot on.
    size_t span() const {
        if (slots.empty()) return 0;
        return keep_gaps ? slots.back() - slots.front() + 1 : slots.size();
    }
};

// Comparing the selected Program (A) with another (B) (compare_panel.cpp).
struct CompareView {
    // While set, the central panel compares A with this.
    std::optional<CompareWith> with;
    // The page whose differences are listed; none: every page. kNoPage: fields on no page.
    static constexpr unsigned kNoPage = 99;
    std::optional<unsigned> page;
    // A group name was clicked: the list scrolls to "page/group" in the next frame.
    std::optional<std::string> jump_to;
};

// The MIDI log panel (midi_log_panel.cpp).
struct MidiLogView {
    // The worker's record of MIDI messages; none when the worker keeps none.
    std::shared_ptr<midi::MidiLog> log;
    bool open = false;
};

// The program list's rows (program_list.cpp), as the keys step through them.
struct ListView {
    // A key chose another row: the list scrolls to keep it in sight in the next frame.
    bool scroll_to_selection = false;
    // How many rows the list shows at once: the step of Page Up and Page Down.
    size_t rows_per_page = 16;
};

// The test note (test_note.cpp): "Play", "Hear A"/"Hear B" while held, and the computer
// keys while "Play with keys" is on.
struct TestNoteView {
    uint8_t note = 60;  // C4
    uint8_t velocity = 100;
    bool keys = false;  // A S D F G H J K play C to C, W E T Y U the sharps
    // A button that sounds the note is held in this frame.
    bool held = false;
};

// The name field of the editor page (editor_page.cpp).
struct NameEdit {
    // The text while it is being edited, as typed: the Program's name drops trailing
    // blanks, which would otherwise swallow a space before the next word.
    std::optional<std::string> typed;
    // Frames left in which the field, asked to take the keys, chooses its whole text.
    int select_frames = 0;
    // A read, an undo or a file replaced the Program: the edit under way ends.
    bool ended = false;
};

}  // namespace app
