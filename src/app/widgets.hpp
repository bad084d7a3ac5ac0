#pragma once
// Thin wrappers around the toolkit's widgets. Each draws its widget and, when an
// item log is attached, records what it drew, so tests can find widgets by label.
#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

namespace ui {

enum class Kind { Label, Button, TextField, Checkbox, Combo, Entry, Row, Tooltip };

struct Item {
    Kind kind = Kind::Label;
    std::string label;       // as given to the widget, "##" part included
    std::string text;        // what it shows
    ImVec2 min, max;         // screen rectangle
    bool enabled = true;
    bool hovered = false;
    std::string hover_text;  // shown while hovered
    ImU32 colour = 0;        // text colour
};

struct ItemLog {
    std::vector<Item> items;
};

// The log lives in the toolkit context's user data, so widgets need no extra argument.
void attach_log(ItemLog* log);
ItemLog* attached_log();

// Records the last item drawn by the toolkit.
void record(Kind kind, std::string_view label, std::string_view text, bool enabled = true,
            std::string_view hover_text = {}, ImU32 colour = 0);
// Records an item drawn by hand.
void record_rect(Kind kind, std::string_view label, std::string_view text, ImVec2 min, ImVec2 max,
                 bool hovered, ImU32 colour = 0);

// Gives the last recorded item a label of its own, for a text that changes.
void name_last(std::string_view label);

// Shows the hover text as a tooltip while the last item is hovered.
void tooltip(std::string_view hover_text);
// Shows the text by the pointer in this frame, as a tooltip.
void show_tooltip(std::string_view text);

void label(std::string_view text, ImU32 colour, ImFont* font = nullptr,
           std::string_view hover_text = {});
bool button(const char* label, bool enabled = true, std::string_view hover_text = {},
            ImVec2 size = ImVec2(0, 0));

struct ButtonLook {
    ImU32 fill;
    ImU32 text;
    ImU32 border;
    ImFont* font = nullptr;
};
bool button(const char* label, const ButtonLook& look, bool enabled = true,
            std::string_view hover_text = {}, ImVec2 size = ImVec2(0, 0));
// A button whose text is shown whole, "##" included (a Program's name, say); `id`
// tells it apart from other buttons.
bool text_button(std::string_view id, std::string_view text, const ButtonLook& look, bool enabled = true,
                 std::string_view hover_text = {}, ImVec2 size = ImVec2(0, 0));
// Dark text on the accent colour.
ButtonLook accent_look();
// An entry of a list whose text is shown whole, "##" included (a file's path, say), in the
// current text colour; `id` tells it apart from other entries. It is as wide as the list, its
// text, or `width` (the widest entry's text, so every entry of a list grows alike), whichever is
// widest. True when it was chosen.
bool text_selectable(std::string_view id, std::string_view text, bool selected = false, float width = 0);

bool checkbox(const char* label, bool& value, std::string_view hover_text = {});
// The text field with this label takes the keyboard focus when it is next drawn.
void focus_next(std::string_view label);
// True once when the field with this label was asked to take the focus: for a field
// drawn without text_field.
bool focus_asked(std::string_view label);
bool text_field(const char* label, std::string& text, std::string_view hint, float width);

// A drop-down list; returns the index of the entry picked in this frame, or -1.
int combo(const char* label, const std::string& preview, float width,
          const std::vector<std::string>& entries, int current, std::string_view hover_text = {},
          ImGuiComboFlags flags = 0);

}  // namespace ui
