// The byte runs a step keeps.
#include <gtest/gtest.h>

#include "model/history.hpp"

namespace {

// Each case diffs two 40-byte buffers and checks where every run starts, how long it is and which
// bytes it holds from both sides.
TEST(Diff, RunsOfChangedBytesNearbyOnesJoined) {
    struct Case {
        std::vector<uint8_t> before, after;
        std::vector<std::pair<uint32_t, size_t>> runs;  // offset, length
    };
    const std::vector<uint8_t> zeros(40, 0);
    auto with = [&](std::initializer_list<size_t> at) {
        std::vector<uint8_t> bytes = zeros;
        for (size_t i : at) bytes[i] = 1;
        return bytes;
    };
    const Case cases[] = {
        {zeros, zeros, {}},
        {zeros, with({0}), {{0, 1}}},
        {zeros, with({39}), {{39, 1}}},
        {zeros, with({3, 5}), {{3, 3}}},         // a short gap joins
        {zeros, with({3, 30}), {{3, 1}, {30, 1}}},  // a long one does not
    };
    for (const Case& c : cases) {
        const std::vector<model::ByteRun> runs = model::diff(c.before, c.after);
        // Stops the test on a wrong count, because the loop below indexes the expected runs by the
        // same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].offset, c.runs[i].first);
            // Changes at 3 and 5 give one run of length 3: it carries the unchanged byte 4 too.
            EXPECT_EQ(runs[i].after.size(), c.runs[i].second);
            // A run's bytes must match the originals from its offset on.
            EXPECT_TRUE(std::equal(runs[i].after.begin(), runs[i].after.end(), c.after.begin() + runs[i].offset));
            EXPECT_TRUE(std::equal(runs[i].before.begin(), runs[i].before.end(), c.before.begin() + runs[i].offset));
        }
    }
}

}  // namespace
