#include "app/window_place.hpp"

#include <algorithm>
#include <cstdint>

namespace app {

namespace {

// Far beyond any display, far below the sizes that overflow in window creation.
constexpr int64_t kLargestSide = 16384;

int clamped(int64_t value, int64_t low, int64_t high) {
    return static_cast<int>(std::clamp(value, low, std::max(low, high)));
}

bool holds(const Area& area, int x, int y) {
    return x >= area.x && y >= area.y && int64_t{x} < int64_t{area.x} + area.width &&
           int64_t{y} < int64_t{area.y} + area.height;
}

}  // namespace

WindowPlace fit_window(const WindowPlace& wanted, const std::vector<Area>& work_areas, int min_width,
                       int min_height) {
    std::vector<Area> usable;
    for (const Area& area : work_areas)
        if (area.width > 0 && area.height > 0) usable.push_back(area);
    if (usable.empty()) {
        return {clamped(wanted.x, -kLargestSide, kLargestSide), clamped(wanted.y, -kLargestSide, kLargestSide),
                clamped(wanted.width, min_width, kLargestSide), clamped(wanted.height, min_height, kLargestSide)};
    }
    auto on = std::find_if(usable.begin(), usable.end(), [&](const Area& a) { return holds(a, wanted.x, wanted.y); });
    const Area& area = on != usable.end() ? *on : usable.front();
    WindowPlace place;
    place.width = clamped(wanted.width, std::min(min_width, area.width), area.width);
    place.height = clamped(wanted.height, std::min(min_height, area.height), area.height);
    place.x = clamped(wanted.x, area.x, int64_t{area.x} + area.width - place.width);
    place.y = clamped(wanted.y, area.y, int64_t{area.y} + area.height - place.height);
    return place;
}

WindowPlace first_window(int width, int height, const std::vector<Area>& work_areas, int min_width,
                         int min_height) {
    WindowPlace wanted{0, 0, width, height};
    for (const Area& area : work_areas) {
        if (area.width <= 0 || area.height <= 0) continue;
        wanted.x = area.x;
        wanted.y = area.y;
        break;
    }
    return fit_window(wanted, work_areas, min_width, min_height);
}

}  // namespace app
