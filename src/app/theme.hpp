#pragma once
// The window's palette and the theme built on the toolkit's dark style.
#include <imgui.h>

#include "layout/palette.hpp"

namespace app::colour {

constexpr ImU32 u32(layout::Colour c) { return IM_COL32(c.r, c.g, c.b, 255); }

inline constexpr ImU32 accent = u32(layout::palette::accent);
inline constexpr ImU32 text_bright = u32(layout::palette::text_bright);
inline constexpr ImU32 text_muted = u32(layout::palette::text_muted);
inline constexpr ImU32 text_faint = u32(layout::palette::text_faint);
inline constexpr ImU32 text_on_accent = u32(layout::palette::text_on_accent);
inline constexpr ImU32 panel_dark = u32(layout::palette::panel_dark);
inline constexpr ImU32 panel = u32(layout::palette::panel);
inline constexpr ImU32 raised = u32(layout::palette::raised);
inline constexpr ImU32 hovered = u32(layout::palette::hovered);
inline constexpr ImU32 border = u32(layout::palette::border);
inline constexpr ImU32 border_hovered = u32(layout::palette::border_hovered);
inline constexpr ImU32 pressed = u32(layout::palette::pressed);
inline constexpr ImU32 selected_row = u32(layout::palette::selected_row);
inline constexpr ImU32 text_field = u32(layout::palette::text_field);
inline constexpr ImU32 text_selection = u32(layout::palette::text_selection);
inline constexpr ImU32 success = u32(layout::palette::success);
inline constexpr ImU32 error = u32(layout::palette::error);
inline constexpr ImU32 tooltip_text = text_bright;
inline constexpr ImU32 tooltip_background = panel;

}  // namespace app::colour

namespace app {

// The dark style with the window's colours, borders, radii and spacing.
void apply_theme(ImGuiStyle& style);

}  // namespace app
