#pragma once
// Where the window opens: the stored place, kept on a monitor and within what
// the toolkit accepts, whatever the store holds.
#include <vector>

#include "app/settings_store.hpp"

namespace app {

// A monitor's work area (the screen without panels and docks), in screen coordinates.
using Area = WindowPlace;

// Never larger than the monitor's work area (or a sane size when no monitor is known),
// never smaller than the minimum unless the work area is, and placed so that it lies on
// the monitor that holds its top-left corner, or on the first monitor when none does.
WindowPlace fit_window(const WindowPlace& wanted, const std::vector<Area>& work_areas, int min_width,
                       int min_height);

// A window with no stored place: `width` × `height` at the top left of the first
// (primary) monitor's work area, fitted as above; the window manager may place it.
WindowPlace first_window(int width, int height, const std::vector<Area>& work_areas, int min_width,
                         int min_height);

}  // namespace app
