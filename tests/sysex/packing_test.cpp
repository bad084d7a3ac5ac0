#include <gtest/gtest.h>

#include <numeric>

#include "sysex/sysex.hpp"

namespace {

using sysex::Bytes;

Bytes counting(size_t length) {
    Bytes bytes(length);
    // Values across the whole byte range so top bits are exercised.
    for (size_t i = 0; i < length; i++) bytes[i] = static_cast<uint8_t>(i * 37 + 0x80 * (i % 3 == 0));
    return bytes;
}

TEST(Unpack7, OutputLengths) {
    const std::pair<size_t, size_t> cases[] = {{0, 0}, {1, 0}, {2, 1}, {8, 7}, {9, 7}, {10, 8}, {2044, 1788}};
    for (auto [in, out] : cases) EXPECT_EQ(sysex::unpack7(Bytes(in, 0x7F)).size(), out) << in;
}

TEST(Pack7, OutputLengths) {
    const std::pair<size_t, size_t> cases[] = {{0, 0}, {1, 2}, {7, 8}, {8, 10}, {14, 16}, {1788, 2044}};
    for (auto [in, out] : cases) EXPECT_EQ(sysex::pack7(Bytes(in, 0xFF)).size(), out) << in;
}

TEST(Pack7, CollectsTopBitsInTheLeadingByte) {
    EXPECT_EQ(sysex::pack7(Bytes{0x80, 0x01, 0xFF}), (Bytes{0x05, 0x00, 0x01, 0x7F}));
    EXPECT_EQ(sysex::unpack7(Bytes{0x05, 0x00, 0x01, 0x7F}), (Bytes{0x80, 0x01, 0xFF}));
    // Bit 7 of the leading byte is never used.
    EXPECT_EQ(sysex::unpack7(Bytes{0x80, 0x01}), (Bytes{0x01}));
}

TEST(Pack7, RoundTrips) {
    std::vector<size_t> lengths(21);
    std::iota(lengths.begin(), lengths.end(), 0);
    lengths.push_back(1788);
    for (size_t length : lengths) {
        const Bytes data = counting(length);
        const Bytes packed = sysex::pack7(data);
        for (uint8_t byte : packed) EXPECT_LT(byte, 0x80) << length;
        EXPECT_EQ(sysex::unpack7(packed), data) << length;
    }
}

}  // namespace
