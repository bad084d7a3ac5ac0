#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "midi/queue.hpp"

namespace {

using namespace std::chrono_literals;
using midi::Take;

TEST(Queue, HandsOverItemsInOrderThenReportsClosed) {
    auto [sender, receiver] = midi::make_queue<std::string>();
    EXPECT_TRUE(sender.push("a"));
    EXPECT_TRUE(sender.push("b"));
    std::string item;
    EXPECT_EQ(receiver.try_take(item), Take::Item);
    EXPECT_EQ(item, "a");
    EXPECT_FALSE(receiver.closed());

    { auto gone = std::move(sender); }
    // Items pushed before the last sender left are still delivered.
    EXPECT_FALSE(receiver.closed());
    EXPECT_EQ(receiver.try_take(item), Take::Item);
    EXPECT_EQ(item, "b");
    EXPECT_TRUE(receiver.closed());
    EXPECT_EQ(receiver.try_take(item), Take::Closed);
    EXPECT_EQ(receiver.take_for(item, 10ms), Take::Closed);
}

TEST(Queue, StaysOpenWhileAnyCopyOfTheSenderLives) {
    auto [sender, receiver] = midi::make_queue<int>();
    auto copy = sender;
    midi::Sender<int> assigned;
    assigned = copy;
    { auto gone = std::move(sender); }
    { auto gone = std::move(copy); }
    int item = 0;
    EXPECT_EQ(receiver.try_take(item), Take::Empty);
    EXPECT_TRUE(assigned.push(7));
    assigned = midi::Sender<int>();
    EXPECT_EQ(receiver.try_take(item), Take::Item);
    EXPECT_EQ(item, 7);
    EXPECT_EQ(receiver.try_take(item), Take::Closed);
}

TEST(Queue, PushFailsOnceTheReceiverIsGone) {
    auto [sender, receiver] = midi::make_queue<int>();
    EXPECT_TRUE(sender.push(1));
    { auto gone = std::move(receiver); }
    EXPECT_FALSE(sender.push(2));
    EXPECT_FALSE(midi::Sender<int>().push(3));
    int item = 0;
    EXPECT_EQ(midi::Receiver<int>().try_take(item), Take::Closed);
}

TEST(Queue, TimedTakeReportsEmptyAfterItsTime) {
    auto [sender, receiver] = midi::make_queue<int>();
    int item = 0;
    EXPECT_EQ(receiver.take_for(item, 1ms), Take::Empty);
}

// The waits below are far longer than the work, so a take that did not wake
// would show as a hung test rather than a flaky one.
TEST(Queue, TimedTakeWakesForAnItemAndForClosing) {
    auto [sender, receiver] = midi::make_queue<int>();
    std::thread pusher([s = std::move(sender)]() mutable {
        std::this_thread::sleep_for(5ms);
        s.push(42);
        std::this_thread::sleep_for(5ms);
    });
    int item = 0;
    EXPECT_EQ(receiver.take_for(item, 60s), Take::Item);
    EXPECT_EQ(item, 42);
    EXPECT_EQ(receiver.take_for(item, 60s), Take::Closed);
    pusher.join();
}

TEST(Queue, KeepsEachSendersOrderAcrossThreads) {
    constexpr int kPerThread = 20000;
    auto [sender, receiver] = midi::make_queue<std::pair<int, int>>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([s = sender, t]() {
            for (int i = 0; i < kPerThread; ++i) s.push({t, i});
        });
    }
    { auto gone = std::move(sender); }
    int next[2] = {0, 0};
    std::pair<int, int> item;
    while (receiver.take_for(item, 60s) == Take::Item) {
        ASSERT_EQ(item.second, next[item.first]);
        ++next[item.first];
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(next[0], kPerThread);
    EXPECT_EQ(next[1], kPerThread);
}

}  // namespace
