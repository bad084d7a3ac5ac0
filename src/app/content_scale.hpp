#pragma once
// The monitor's content scale: how many pixels the window's points take. Fonts, sizes and
// spacing follow it; at 1 every size is the one the window was drawn with.
#include <optional>
#include <string_view>

struct ImFontAtlas;
struct ImGuiStyle;

namespace app {

struct Fonts;

// Our own override, for tests and for screens that report their scale wrongly.
inline constexpr char kScaleVariable[] = "PATCHWELL_CONTENT_SCALE";
inline constexpr float kMinScale = 0.5f, kMaxScale = 4.0f;

// A scale read from text ("1.5"); nothing for anything else or one outside 0.5 … 4.
std::optional<float> parse_scale(std::string_view text);
// The scale the window system reports, unless the variable names one.
float chosen_scale(float reported);

// The scale every size is drawn at now.
float content_scale();
// Points to pixels at the current scale.
inline float px(float points) { return points * content_scale(); }

// Sets the scale, the style's sizes and the fonts at that scale. The atlas is rebuilt:
// its texture must be made again by the renderer before the next frame.
void apply_content_scale(float scale, ImGuiStyle& style, ImFontAtlas& atlas, Fonts& fonts);

}  // namespace app
