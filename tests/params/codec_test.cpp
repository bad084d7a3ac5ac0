#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "params/map.hpp"
#include "rows.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

params::Field bits(uint32_t bytes, uint32_t lo, uint32_t hi, bool is_signed = false, uint32_t off = 0) {
    params::Field field;
    field.off = off;
    field.bytes = bytes;
    field.lo = lo;
    field.hi = hi;
    field.is_signed = is_signed;
    field.kind = params::Kind::Number;
    return field;
}

TEST(FieldGet, ReadsBigEndianBits) {
    struct Case {
        params::Field field;
        Bytes data;
        int64_t value;
    };
    const Case cases[] = {
        {bits(1, 6, 6), {0x40}, 1},
        {bits(1, 6, 6), {0xBF}, 0},
        {bits(1, 0, 7, true), {0xF4}, -12},
        {bits(1, 0, 7, true), {0x7F}, 127},
        {bits(2, 0, 15, true), {0xFB, 0x50}, -1200},
        {bits(2, 0, 15), {0xFB, 0x50}, 0xFB50},
        {bits(2, 4, 11), {0x12, 0x34}, 0x23},
        {bits(1, 0, 3, false, 2), {0xFF, 0xFF, 0xA5}, 5},
        {bits(4, 0, 31), {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
        {bits(4, 0, 31, true), {0x80, 0x00, 0x00, 0x00}, std::numeric_limits<int32_t>::min()},
        {bits(4, 1, 31, true), {0xFF, 0xFF, 0xFF, 0xFE}, -1},
        {bits(8, 0, 63, true), {0x80, 0, 0, 0, 0, 0, 0, 0}, std::numeric_limits<int64_t>::min()},
        {bits(8, 0, 63), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {bits(0, 0, 7), {0xFF}, 0},
        {bits(1, 7, 3), {0xFF}, 0},          // hi below lo: no bits
        {bits(2, 0, 15, false, 1), {0x01}, 0},  // outside the data
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.field.get(c.data), c.value)
            << "bytes " << c.field.bytes << " lo " << c.field.lo << " hi " << c.field.hi;
}

TEST(FieldSet, ClampsToTheBitsAndKeepsTheOtherBits) {
    struct Case {
        params::Field field;
        Bytes before;
        int64_t value;
        Bytes after;
        int64_t read_back;
    };
    const Case cases[] = {
        {bits(1, 0, 3), {0xA0}, 9, {0xA9}, 9},
        {bits(1, 0, 3), {0xA0}, 20, {0xAF}, 15},
        {bits(1, 0, 3), {0xAC}, -3, {0xA0}, 0},
        {bits(1, 0, 7, true), {0x00}, -200, {0x80}, -128},
        {bits(1, 0, 7, true), {0x00}, 200, {0x7F}, 127},
        {bits(1, 6, 6), {0x85}, 1, {0xC5}, 1},
        {bits(1, 6, 6), {0xFF}, 0, {0xBF}, 0},
        {bits(2, 0, 15, true), {0, 0}, -1200, {0xFB, 0x50}, -1200},
        {bits(2, 4, 11), {0xF0, 0x0F}, 0xAB, {0xFA, 0xBF}, 0xAB},
        {bits(1, 0, 3, false, 1), {0x11, 0x22, 0x33}, 7, {0x11, 0x27, 0x33}, 7},
        {bits(4, 0, 31), {0, 0, 0, 0}, std::numeric_limits<int64_t>::max(), {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
        {bits(4, 0, 31, true), {0, 0, 0, 0}, std::numeric_limits<int64_t>::min(), {0x80, 0, 0, 0},
         std::numeric_limits<int32_t>::min()},
        {bits(8, 0, 63, true), Bytes(8, 0), std::numeric_limits<int64_t>::min(), {0x80, 0, 0, 0, 0, 0, 0, 0},
         std::numeric_limits<int64_t>::min()},
        {bits(0, 0, 7), {0x12}, 5, {0x12}, 0},
        {bits(2, 0, 15, false, 1), {0x12}, 5, {0x12}, 0},  // outside the data: untouched
    };
    for (const auto& c : cases) {
        Bytes data = c.before;
        c.field.set(data, c.value);
        EXPECT_EQ(data, c.after) << "value " << c.value;
        EXPECT_EQ(c.field.get(data), c.read_back) << "value " << c.value;
    }
}

TEST(FieldSet, WideFieldsChangeOnlyTheirLastEightBytes) {
    const params::Field wide = bits(10, 0, 7);
    Bytes data(10, 0xEE);
    wide.set(data, 0x12);
    EXPECT_EQ(data, (Bytes{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0x12}));
}

TEST(FieldDocumented, ByKind) {
    const auto bus = rows::bus_select();
    EXPECT_FALSE(bus.documented(3));
    EXPECT_TRUE(bus.documented(7));
    EXPECT_TRUE(bus.documented(0));
    EXPECT_FALSE(bus.documented(-1));

    const auto velocity = rows::velocity();
    EXPECT_FALSE(velocity.documented(0));
    EXPECT_TRUE(velocity.documented(1));
    EXPECT_TRUE(velocity.documented(128));
    EXPECT_TRUE(velocity.documented(129));
    EXPECT_FALSE(velocity.documented(130));

    auto fixed = rows::number(0, 0);
    fixed.kind = params::Kind::Fixed;
    auto kindless = rows::number(0, 0);
    kindless.kind = params::Kind::None;
    for (int64_t value : {std::numeric_limits<int64_t>::min(), int64_t(-1), int64_t(5)}) {
        EXPECT_TRUE(fixed.documented(value));
        EXPECT_TRUE(kindless.documented(value));
    }
}

TEST(FieldIsValue, OnlyNumberAndChoice) {
    auto field = rows::number(0, 1);
    EXPECT_TRUE(field.is_value());
    field.kind = params::Kind::Choice;
    EXPECT_TRUE(field.is_value());
    for (auto kind : {params::Kind::Name, params::Kind::Fixed, params::Kind::Array, params::Kind::None}) {
        field.kind = kind;
        EXPECT_FALSE(field.is_value()) << params::kind_word(kind);
    }
}

TEST(Decimal, PlainText) {
    EXPECT_EQ(params::decimal(0), "0");
    EXPECT_EQ(params::decimal(-12), "-12");
    EXPECT_EQ(params::decimal(128), "128");
    EXPECT_EQ(params::decimal(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

TEST(Map, LoadsOnceForAllThreads) {
    const params::Map* seen[4] = {};
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = &params::map(); });
    for (auto& thread : threads) thread.join();
    for (auto* map : seen) EXPECT_EQ(map, &params::map());
}

TEST(MapDeathTest, UnknownObjectEndsTheProgram) {
    EXPECT_EXIT(params::object("no such object"), testing::ExitedWithCode(EXIT_FAILURE),
                "no entry found for key");
}

}  // namespace
