#pragma once
// One group of parameters on the editor page: a framed panel with a coloured header,
// an envelope curve for " EG" groups, and a labelled widget per field.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/theme.hpp"
#include "layout/editor_layout.hpp"

namespace app {

inline constexpr float kPanelWidth = layout::kColumnWidth;  // 318
inline constexpr float kPanelMargin = 10.0f;
inline constexpr float kPanelContentWidth = kPanelWidth - 2 * kPanelMargin;  // 296

inline ImU32 colour_u32(layout::Colour c) { return colour::u32(c); }
inline ImVec4 colour_vec4(layout::Colour c) {
    return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
}

// The panel's height as drawn with the current style; the page lays panels out by it,
// so groups scrolled out of view cost no widget work.
float group_panel_height(const layout::ParamGroup& group, std::span<const uint8_t> data);

// Whether the group holds an effect type, whose effect's own parameters are not shown.
bool has_effect_type(const layout::ParamGroup& group);

// A value a widget set: the field, the value written, and "OSC1 Level" to name the step.
struct FieldEdit {
    const params::Field* field = nullptr;
    int64_t value = 0;
    std::string label;
};

// The context menu of a group's title: "Copy values" and "Paste values".
struct ValuesMenu {
    // Whether the copied values can be pasted into the group, and the hover text saying so or why not.
    std::function<std::pair<bool, std::string>(const layout::ParamGroup&)> paste_offer;
    // What was chosen in this frame.
    const layout::ParamGroup* copy = nullptr;
    const layout::ParamGroup* paste = nullptr;
};

// Names the instrument itself gives a field's values (the Global's category names): value
// min + i is called names[i]. Empty when it names none; the field then shows its own texts.
using InstrumentNames =
    std::function<std::vector<std::string>(const params::Field& field, std::span<const uint8_t> data)>;

// Draws the panel at the cursor, 318 points wide. Each value a widget writes into
// `data` (the page's working copy of the Program's bytes) is added to `edits`. With a
// menu, a right click on the title opens it.
void group_panel(const layout::ParamGroup& group, std::span<uint8_t> data, std::vector<FieldEdit>& edits,
                 ValuesMenu* menu = nullptr, const InstrumentNames* names = nullptr);
// As above; sets `changed` when a widget wrote a value.
void group_panel(const layout::ParamGroup& group, std::span<uint8_t> data, bool& changed);

// The curve of an envelope group across `width` points; nothing when its times are missing.
void envelope_graph(float width, std::span<const params::Field* const> fields,
                    std::span<const uint8_t> data, layout::Colour colour);

// The field's drop-down list or drag field; true when it wrote a new value into `data`.
bool parameter_widget(const params::Field& field, std::span<uint8_t> data);

// The same, `width` pixels wide, for a cell of a table: the value written is added to `edits`,
// named "<title> <label>" as the widget's label and the step's name ("Timbre 3 Volume").
void cell_widget(const params::Field& field, const std::string& title, const std::string& label, float width,
                 std::span<uint8_t> data, std::vector<FieldEdit>& edits);

}  // namespace app
