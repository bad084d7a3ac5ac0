// What a number field's editor may do with its values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "params/map.hpp"
#include "rows.hpp"

namespace {

using ::testing::ElementsAreArray;

TEST(TypedInput, ReadsTheFirstWordAsANumber) {
    struct Case {
        const char* text;
        std::optional<double> number;
    } cases[] = {
        {"+12 dB", 12},  {"  ++7.5  ", 7.5}, {"-5", -5},      {"1e2", 100},
        {"12dB", {}},    {"abc", {}},        {"", {}},        {"   ", {}},
        {"+ 12", {}},    {"nan", {}},        {"--5", {}},     {"0.25\t9", 0.25},
    };
    for (const Case& c : cases) EXPECT_EQ(params::read_typed_number(c.text), c.number) << '"' << c.text << '"';
}

TEST(DragField, RangeSpeedAndWriteLimit) {
    params::Field level = rows::number(0, 127);
    const params::DragRange holding_3 = level.drag_range(3);
    EXPECT_EQ(holding_3.low, 0);
    EXPECT_EQ(holding_3.high, 127);
    EXPECT_DOUBLE_EQ(holding_3.speed, 127.0 / 300.0);

    // An undocumented 200 widens the range; a write still stops at max.
    const params::DragRange holding_200 = level.drag_range(200);
    EXPECT_EQ(holding_200.high, 200);
    EXPECT_EQ(level.writable(200), 127);
    EXPECT_EQ(level.writable(-4), 0);

    params::Field velocity = rows::number(0, 127);
    velocity.min = 1;
    velocity.extra = rows::kKeyStep;
    EXPECT_EQ(velocity.writable(129), 129);
    EXPECT_EQ(velocity.writable(130), 129);
    EXPECT_EQ(velocity.writable(0), 1);

    params::Field toggle = rows::number(0, 127);
    toggle.max = 1;
    EXPECT_DOUBLE_EQ(toggle.drag_range(0).speed, 0.05);
    params::Field signed_field = rows::number(0, 127);
    signed_field.min = -10;
    signed_field.max = 10;
    EXPECT_EQ(signed_field.drag_range(0).low, -10);
}

// A list offers named values by value: "OFF" (12) after IFX5, not between IFX1 and IFX2.
TEST(ChoiceOrder, ValuesInValueOrder) {
    const params::Field* patch = nullptr;
    for (const params::Field& field : params::object("program").fields)
        if (field.name == "Dkit Patch 1") patch = &field;
    ASSERT_NE(patch, nullptr);
    EXPECT_THAT(patch->choice_order(), ElementsAreArray({0, 1, 2, 3, 4, 5, 12}));
    EXPECT_EQ(patch->format(12), "OFF");

    static constexpr params::ValueName kOdd[] = {{-1, "Off"}, {7, "Seven"}, {10, "Ten"}};
    EXPECT_THAT(rows::choice(-1, 7, kOdd).choice_order(), ElementsAreArray({-1, 7, 10}));
}

}  // namespace
