// Keys tapped between two frames reach the frame that follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_latch.hpp"

namespace {

// What the toolkit sees of one key over frames: the events are fed through the latch
// exactly as the window passes them on, and each frame records whether the key is down.
struct Step {
    std::string events;  // per frame: 'p' press, 'r' release, '|' a frame is drawn
    std::string seen;    // per frame: 'd' down, 'u' up
};

std::string frames_seen(const std::string& events) {
    app::KeyLatch latch;
    bool down = false;
    std::string seen;
    for (char event : events) {
        if (event == 'p') {
            latch.pressed(65);
            down = true;
        } else if (event == 'r') {
            if (latch.released({65, 38, 0})) down = false;
        } else {
            seen += down ? 'd' : 'u';
            for (const app::KeyRelease& release : latch.frame_begins()) {
                EXPECT_EQ(release.key, 65);
                EXPECT_EQ(release.scancode, 38);
                down = false;
            }
        }
    }
    return seen;
}

TEST(KeyLatch, ATapBetweenFramesIsSeenDownForOneFrame) {
    const Step steps[] = {
        {"pr|||", "duu"},     // a tap inside one frame: seen once, then up
        {"p|r||", "duu"},     // a slow press and release: passes as it came
        {"p|||r|", "dddu"},   // held over frames: up only once released
        {"prp|r|", "du"},     // down again in the same frame: still down while held
        {"prp||r|", "ddu"},   // ... and its out-of-date release does not lift it early
        {"|pr|pr|", "udd"},   // two taps in two frames: each seen
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.events);
        EXPECT_EQ(frames_seen(step.events), step.seen);
    }
}

}  // namespace
