#include "app/content_scale.hpp"

#include <imgui.h>

#include <charconv>
#include <cstdlib>
#include <string>

#include "app/fonts.hpp"
#include "app/theme.hpp"

namespace app {

namespace {

float current_scale = 1.0f;

}  // namespace

std::optional<float> parse_scale(std::string_view text) {
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!(value >= kMinScale && value <= kMaxScale)) return std::nullopt;
    return value;
}

float chosen_scale(float reported) {
    if (const char* variable = std::getenv(kScaleVariable))
        if (auto scale = parse_scale(variable)) return *scale;
    if (!(reported >= kMinScale && reported <= kMaxScale)) return 1.0f;
    return reported;
}

float content_scale() { return current_scale; }

void apply_content_scale(float scale, ImGuiStyle& style, ImFontAtlas& atlas, Fonts& fonts) {
    current_scale = scale;
    style = ImGuiStyle();
    apply_theme(style);
    if (scale != 1.0f) style.ScaleAllSizes(scale);
    atlas.Clear();
    fonts = load_fonts(atlas, scale);
}

}  // namespace app
