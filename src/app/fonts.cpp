/*
 * Registers the window's fonts with an ImGui atlas, one entry for each pairing of face and pixel
 * size, and hands back the pointers that drawing code uses to pick between them.
 */
#include "app/fonts.hpp"

#include <imgui.h>

namespace app {

namespace {

// Latin, Greek and Cyrillic letters, general punctuation (… — ·) and the replacement character.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x017F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F,
    0x2190, 0x21FF, 0x2212, 0x2212, 0xFFFD, 0xFFFD, 0,
};

// The atlas keeps pointers to the font data and to kGlyphRanges and reads them when it is built,
// so both need static lifetime.
ImFont* add_font(ImFontAtlas& atlas, const unsigned char* data, std::size_t size, float pixels) {
    ImFontConfig config;
    // The data lives in the executable; the atlas must not free it.
    config.FontDataOwnedByAtlas = false;
    // Doubling only the horizontal resolution smooths glyphs at fractional x positions without
    // also doubling the texture's height.
    config.OversampleH = 2;
    config.OversampleV = 1;
    return atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data), static_cast<int>(size),
                                      pixels, &config, kGlyphRanges);
}

}  // namespace

// Scaling happens before rasterising, so at 2.0 the body font is made at 27 pixels. Nothing is
// cleared first: a repeat call on the same atlas appends another ten fonts.
Fonts load_fonts(ImFontAtlas& atlas, float scale) {
    Fonts fonts;
    fonts.body = add_font(atlas, font_sans, font_sans_size, 13.5f * scale);
    fonts.body_strong = add_font(atlas, font_sans_bold, font_sans_bold_size, 13.5f * scale);
    fonts.heading = add_font(atlas, font_sans, font_sans_size, 19.0f * scale);
    fonts.small = add_font(atlas, font_sans, font_sans_size, 11.0f * scale);
    fonts.small_strong = add_font(atlas, font_sans_bold, font_sans_bold_size, 11.0f * scale);
    fonts.large = add_font(atlas, font_sans, font_sans_size, 20.0f * scale);
    fonts.large_strong = add_font(atlas, font_sans_bold, font_sans_bold_size, 20.0f * scale);
    fonts.slot_label = add_font(atlas, font_sans, font_sans_size, 15.0f * scale);
    fonts.program_name = add_font(atlas, font_sans, font_sans_size, 13.0f * scale);
    fonts.mono = add_font(atlas, font_mono, font_mono_size, 11.5f * scale);
    return fonts;
}

}  // namespace app
