#pragma once
// The window's colours, as plain red-green-blue triples. The theme, the page tabs and the
// group panels all take theirs from here.
#include <cstdint>

namespace layout {

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

namespace palette {

inline constexpr Colour accent{233, 194, 74};
inline constexpr Colour text_bright{241, 234, 217};
inline constexpr Colour text_muted{168, 156, 134};
inline constexpr Colour text_faint{120, 110, 95};
inline constexpr Colour text_on_accent{28, 23, 16};
inline constexpr Colour panel_dark{21, 18, 14};
inline constexpr Colour panel{28, 24, 19};
inline constexpr Colour raised{38, 33, 26};
inline constexpr Colour hovered{50, 44, 35};
inline constexpr Colour border{62, 55, 44};
inline constexpr Colour border_hovered{165, 138, 62};
inline constexpr Colour pressed{106, 89, 43};
inline constexpr Colour selected_row{79, 67, 33};
inline constexpr Colour text_field{16, 13, 10};
inline constexpr Colour text_selection{120, 101, 44};
inline constexpr Colour success{120, 214, 150};
inline constexpr Colour error{255, 120, 105};

// The pages' own colours beyond those above.
inline constexpr Colour osc1{110, 160, 255};
inline constexpr Colour osc2{90, 200, 210};
inline constexpr Colour effects{255, 111, 165};
inline constexpr Colour drum_track{255, 145, 54};

}  // namespace palette

}  // namespace layout
