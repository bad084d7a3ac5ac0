// The content scale: read from our variable or the window system, applied to style and fonts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/content_scale.hpp"
#include "app/fonts.hpp"
#include "app/theme.hpp"
#include "harness.hpp"

namespace {

TEST(ContentScale, ParsesOnlyAScaleInRange) {
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"1", 1.0f},          {"1.5", 1.5f},          {"2.000000", 2.0f}, {"0.5", 0.5f},
        {"4", 4.0f},          {"0.4", std::nullopt},  {"4.5", std::nullopt}, {"", std::nullopt},
        {"1.5x", std::nullopt}, {"two", std::nullopt}, {"nan", std::nullopt}, {"-2", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(app::parse_scale(text), expected) << text;
}

TEST(ContentScale, OurVariableOverridesTheWindowSystem) {
    unsetenv(app::kScaleVariable);
    EXPECT_EQ(app::chosen_scale(1.25f), 1.25f);
    EXPECT_EQ(app::chosen_scale(0.0f), 1.0f);  // a monitor that reports nothing useful
    setenv(app::kScaleVariable, "2", 1);
    EXPECT_EQ(app::chosen_scale(1.25f), 2.0f);
    setenv(app::kScaleVariable, "huge", 1);
    EXPECT_EQ(app::chosen_scale(1.25f), 1.25f);
    unsetenv(app::kScaleVariable);
}

TEST(ContentScale, ScalesStyleAndFontsAndIsTheOldLookAtOne) {
    harness::Ui ui;
    ImGuiStyle themed;
    app::apply_theme(themed);
    ImGuiStyle& style = ImGui::GetStyle();
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    app::Fonts& fonts = ui.app().fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;

    app::apply_content_scale(1.0f, style, atlas, fonts);
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);  // sizes are set as the atlas is built
    EXPECT_EQ(style.FramePadding.x, themed.FramePadding.x);
    EXPECT_EQ(style.FramePadding.y, themed.FramePadding.y);
    EXPECT_EQ(style.ItemSpacing.x, themed.ItemSpacing.x);
    EXPECT_EQ(style.FrameRounding, themed.FrameRounding);
    EXPECT_EQ(fonts.body->FontSize, 13.5f);
    EXPECT_EQ(app::px(270), 270.0f);

    app::apply_content_scale(2.0f, style, atlas, fonts);
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    EXPECT_EQ(style.FramePadding.x, 22.0f);
    EXPECT_EQ(style.ItemSpacing.y, 12.0f);
    EXPECT_EQ(fonts.body->FontSize, 27.0f);
    EXPECT_EQ(fonts.mono->FontSize, 23.0f);
    EXPECT_EQ(app::px(270), 540.0f);
    ui.frame();  // the window draws with the rebuilt atlas
    EXPECT_EQ(ImGui::GetFontSize(), 27.0f);

    app::apply_content_scale(1.0f, style, atlas, fonts);
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
}

}  // namespace
