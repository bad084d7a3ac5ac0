// The time a long read still takes, in words.
#include <gtest/gtest.h>

#include "model/time_left.hpp"

namespace {

using namespace std::chrono_literals;

TEST(TimeLeft, GuessesBeforeTheFirstAnswerThenFollowsThePace) {
    struct Case {
        size_t done, total;
        std::chrono::milliseconds elapsed;
        const char* text;
    };
    const Case cases[] = {
        // Nothing read yet: 658 ms an object.
        {0, 3229, 0ms, "about 35 minutes"},
        {0, 640, 20s, "about 7 minutes"},
        {0, 50, 0ms, "less than a minute"},
        // The measured pace: 100 objects in 20 s is 200 ms each.
        {100, 3229, 20s, "about 10 minutes"},
        {100, 400, 20s, "about 1 minute"},
        {100, 110, 20s, "less than a minute"},
        {10, 3229, 60s, "about 5 hours"},
        {3229, 3229, 600s, ""},
        {3300, 3229, 600s, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
        EXPECT_EQ(model::time_left_text(c.done, c.total, c.elapsed), c.text);
    }
}

}  // namespace
