#pragma once
// How readable one colour is on another: the contrast ratio of the Web Content
// Accessibility Guidelines, from 1 (the same) to 21 (black on white). Body text wants 4.5.
#include <algorithm>
#include <cmath>

#include "layout/palette.hpp"

namespace layout {

inline constexpr double kReadableContrast = 4.5;

inline double relative_luminance(Colour c) {
    const auto linear = [](uint8_t channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

inline double contrast_ratio(Colour a, Colour b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace layout
