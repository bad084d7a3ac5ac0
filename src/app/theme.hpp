#pragma once
// The window's palette and the theme built on the toolkit's dark style.
#include <imgui.h>

namespace app::colour {

constexpr ImU32 rgb(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

inline constexpr ImU32 accent = rgb(233, 194, 74);
inline constexpr ImU32 text_bright = rgb(241, 234, 217);
inline constexpr ImU32 text_muted = rgb(168, 156, 134);
inline constexpr ImU32 text_faint = rgb(120, 110, 95);
inline constexpr ImU32 text_on_accent = rgb(28, 23, 16);
inline constexpr ImU32 panel_dark = rgb(21, 18, 14);
inline constexpr ImU32 panel = rgb(28, 24, 19);
inline constexpr ImU32 raised = rgb(38, 33, 26);
inline constexpr ImU32 hovered = rgb(50, 44, 35);
inline constexpr ImU32 border = rgb(62, 55, 44);
inline constexpr ImU32 border_hovered = rgb(165, 138, 62);
inline constexpr ImU32 pressed = rgb(106, 89, 43);
inline constexpr ImU32 selected_row = rgb(79, 67, 33);
inline constexpr ImU32 text_field = rgb(16, 13, 10);
inline constexpr ImU32 text_selection = rgb(120, 101, 44);
inline constexpr ImU32 success = rgb(120, 214, 150);
inline constexpr ImU32 error = rgb(255, 120, 105);

}  // namespace app::colour

namespace app {

// The dark style with the window's colours, borders, radii and spacing.
void apply_theme(ImGuiStyle& style);

}  // namespace app
