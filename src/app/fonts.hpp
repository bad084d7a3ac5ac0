#pragma once
// The fonts of the window, all from the embedded DejaVu faces.
#include <cstddef>

struct ImFont;
struct ImFontAtlas;

extern const unsigned char font_sans[];
extern const unsigned char font_sans_bold[];
extern const unsigned char font_mono[];
extern const std::size_t font_sans_size;
extern const std::size_t font_sans_bold_size;
extern const std::size_t font_mono_size;

namespace app {

struct Fonts {
    ImFont* body = nullptr;          // 13.5, also buttons and text fields
    ImFont* body_strong = nullptr;
    ImFont* heading = nullptr;       // 19
    ImFont* small = nullptr;         // 11
    ImFont* small_strong = nullptr;
    ImFont* large = nullptr;         // 20: the name field
    ImFont* large_strong = nullptr;  // 20: the wordmark
    ImFont* slot_label = nullptr;    // 15
    ImFont* program_name = nullptr;  // 13
    ImFont* mono = nullptr;          // 11.5: slot names
};

// Adds every font to the atlas at the content scale (sizes above are at 1), the body
// font first so it is the default. The atlas still has to be built (the renderer does
// it, or the caller).
Fonts load_fonts(ImFontAtlas& atlas, float scale = 1.0f);

}  // namespace app
