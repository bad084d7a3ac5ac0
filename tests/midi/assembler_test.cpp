#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "midi/ports.hpp"

namespace {

using midi::Bytes;

struct Assembled {
    midi::SysexAssembler assembler;
    midi::Receiver<Bytes> out;

    Assembled() {
        auto [sink, receiver] = midi::make_queue<Bytes>();
        assembler.sink = std::move(sink);
        out = std::move(receiver);
    }
    void feed(const Bytes& run) { assembler.feed(run); }
    std::vector<Bytes> messages() {
        std::vector<Bytes> all;
        Bytes message;
        while (out.try_take(message) == midi::Take::Item) all.push_back(message);
        return all;
    }
};

struct Case {
    const char* what;
    std::vector<Bytes> runs;
    std::vector<Bytes> expected;
};

TEST(SysexAssembler, RebuildsMessagesFromRuns) {
    const Case cases[] = {
        {"timing clock inside a message is removed", {{0xF0, 0x42, 0x30, 0xF8, 0x00, 0x01, 0xF7}},
         {{0xF0, 0x42, 0x30, 0x00, 0x01, 0xF7}}},
        {"active sensing inside a message is removed", {{0xF0, 0x42, 0xFE, 0x30, 0xF7}},
         {{0xF0, 0x42, 0x30, 0xF7}}},
        {"a message split over two runs", {{0xF0, 0x42}, {0x30, 0x00, 0xF7}},
         {{0xF0, 0x42, 0x30, 0x00, 0xF7}}},
        {"a new F0 drops the message in progress", {{0xF0, 0x42, 0xF0, 0x43, 0xF7}},
         {{0xF0, 0x43, 0xF7}}},
        {"notes, controllers and a stray F7 between messages",
         {{0x90, 0x3C, 0x64, 0xF0, 0x01, 0xF7, 0x80, 0x3C, 0x00, 0xB0, 0x07, 0x64, 0xF7},
          {0xC0, 0x05, 0xF0, 0x02, 0xF7}},
         {{0xF0, 0x01, 0xF7}, {0xF0, 0x02, 0xF7}}},
        {"status bytes inside a message are data", {{0xF0, 0x90, 0xF1, 0xF6, 0xF7}},
         {{0xF0, 0x90, 0xF1, 0xF6, 0xF7}}},
        {"an unfinished message is held back", {{0xF0, 0x42, 0x30}}, {}},
        {"bytes before any F0", {{0x42, 0x30, 0xF7}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Assembled a;
        for (const auto& run : c.runs) a.feed(run);
        EXPECT_EQ(a.messages(), c.expected);
    }
}

// The message ends with its F7 at index `last`.
Bytes message_ending_at(size_t last) {
    Bytes message(last + 1, 0x11);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

TEST(SysexAssembler, KeepsMessagesUpToTheLimitAndDropsLongerOnes) {
    constexpr size_t kLimit = midi::SysexAssembler::kLimit;
    Assembled a;
    a.feed(message_ending_at(kLimit));
    auto kept = a.messages();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].size(), 262145u);

    // One byte longer: a data byte lands at the limit, so the message is dropped
    // and its F7 is a stray byte; the next message still comes through.
    a.feed(message_ending_at(kLimit + 1));
    a.feed({0xF0, 0x05, 0xF7});
    auto after = a.messages();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], (Bytes{0xF0, 0x05, 0xF7}));
}

TEST(SysexAssembler, DropsCompleteMessagesWhenNobodyReceives) {
    Assembled a;
    a.out = midi::Receiver<Bytes>();
    a.feed({0xF0, 0x01, 0xF7, 0xF0, 0x02});
    EXPECT_EQ(a.assembler.position, 2u);
}

}  // namespace
