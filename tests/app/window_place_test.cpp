// Where the window opens, whatever place the settings store holds.
#include <gtest/gtest.h>

#include <climits>

#include "app/window_place.hpp"

namespace {

using app::Area;
using app::WindowPlace;

void expect_place(const WindowPlace& opened, const WindowPlace& expected) {
    EXPECT_EQ(opened.x, expected.x);
    EXPECT_EQ(opened.y, expected.y);
    EXPECT_EQ(opened.width, expected.width);
    EXPECT_EQ(opened.height, expected.height);
}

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
        expect_place(opened, c.opened);
    }
}

// A window never opens larger than the monitor's work area, even one smaller than the
// minimum size (a content scale of 2 doubles both); without a monitor the minimum holds.
TEST(WindowPlace, TheWorkAreaWinsOverTheMinimumSizeAndWithoutOneTheMinimumHolds) {
    const WindowPlace small = app::fit_window({50, 50, 1440, 920}, {{0, 0, 1024, 600}}, 1100, 680);
    EXPECT_EQ(small.x, 0);
    EXPECT_EQ(small.y, 0);
    EXPECT_EQ(small.width, 1024);
    EXPECT_EQ(small.height, 600);

    const WindowPlace none = app::fit_window({INT_MIN, INT_MAX, INT_MAX, 0}, {}, 1100, 680);
    EXPECT_EQ(none.x, -16384);
    EXPECT_EQ(none.y, 16384);
    EXPECT_EQ(none.width, 16384);
    EXPECT_EQ(none.height, 680);
}

// A first window, with no stored place, at content scales 1, 1.5 and 2: on the primary
// monitor and never larger than its work area.
TEST(WindowPlace, AFirstWindowFitsThePrimaryWorkAreaAtEveryScale) {
    const std::vector<Area> monitors{{0, 27, 1920, 1053}, {1920, 0, 3840, 2160}};
    struct Case {
        float scale;
        WindowPlace opened;
    };
    const Case cases[] = {
        {1.0f, {0, 27, 1440, 920}},
        {1.5f, {0, 27, 1920, 1053}},  // 2160 × 1380 wanted
        {2.0f, {0, 27, 1920, 1053}},  // 2880 × 1840 wanted, the minimum 2200 × 1360 too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const auto points = [&](int size) { return static_cast<int>(size * c.scale); };
        const WindowPlace opened =
            app::first_window(points(1440), points(920), monitors, points(1100), points(680));
        expect_place(opened, c.opened);
    }
    // No monitor known: the size asked for, within the toolkit's limits.
    const WindowPlace none = app::first_window(2880, 1840, {}, 2200, 1360);
    EXPECT_EQ(none.width, 2880);
    EXPECT_EQ(none.height, 1840);
}

}  // namespace
