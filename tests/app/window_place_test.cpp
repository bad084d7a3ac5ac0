// Where the window opens, whatever place the settings store holds.
#include <gtest/gtest.h>

#include <climits>

#include "app/window_place.hpp"

namespace {

using app::Area;
using app::WindowPlace;

TEST(WindowPlace, KeepsTheWindowOnAMonitorAndWithinItsSize) {
    const std::vector<Area> two_monitors{{0, 0, 1920, 1050}, {1920, 0, 2560, 1410}};
    struct Case {
        WindowPlace stored;
        WindowPlace opened;
    };
    const Case cases[] = {
        // a place that fits stays as it is, on either monitor
        {{100, 50, 1440, 920}, {100, 50, 1440, 920}},
        {{2000, 100, 1500, 1000}, {2000, 100, 1500, 1000}},
        // sizes the toolkit cannot take
        {{0, 0, INT_MAX, INT_MAX}, {0, 0, 1920, 1050}},
        {{0, 0, INT_MIN, -5}, {0, 0, 1100, 680}},
        // off every monitor: onto the first, as close as fits
        {{INT_MAX, INT_MAX, 1440, 920}, {480, 130, 1440, 920}},
        {{-5000, 300, 1440, 920}, {0, 130, 1440, 920}},
        // sticking out of its monitor: pulled back in
        {{1900, 1000, 1440, 920}, {480, 130, 1440, 920}},
        {{4000, 1000, 1440, 920}, {3040, 490, 1440, 920}},
    };
    for (const Case& c : cases) {
        const WindowPlace opened = app::fit_window(c.stored, two_monitors, 1100, 680);
        SCOPED_TRACE(std::to_string(c.stored.x) + "," + std::to_string(c.stored.y) + " " +
                     std::to_string(c.stored.width) + "x" + std::to_string(c.stored.height));
        EXPECT_EQ(opened.x, c.opened.x);
        EXPECT_EQ(opened.y, c.opened.y);
        EXPECT_EQ(opened.width, c.opened.width);
        EXPECT_EQ(opened.height, c.opened.height);
    }
}

TEST(WindowPlace, MinimumSizeWinsOnASmallMonitorAndWithoutOne) {
    const WindowPlace small = app::fit_window({50, 50, 1440, 920}, {{0, 0, 1024, 600}}, 1100, 680);
    EXPECT_EQ(small.x, 0);
    EXPECT_EQ(small.y, 0);
    EXPECT_EQ(small.width, 1100);
    EXPECT_EQ(small.height, 680);

    const WindowPlace none = app::fit_window({INT_MIN, INT_MAX, INT_MAX, 0}, {}, 1100, 680);
    EXPECT_EQ(none.x, -16384);
    EXPECT_EQ(none.y, 16384);
    EXPECT_EQ(none.width, 16384);
    EXPECT_EQ(none.height, 680);
}

}  // namespace
