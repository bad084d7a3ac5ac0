// The MIDI log's descriptions of the messages Patchwell and the M50 exchange, and of others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysex/describe.hpp"
#include "sysex/device.hpp"

namespace {

struct Case {
    sysex::Bytes message;
    std::string expected;
};

TEST(DescribeMessage, NamesWhatEachMessageIs) {
    const sysex::Bytes program(sysex::kProgramSize, 0);
    const std::vector<Case> cases = {
        {sysex::program_dump(0, {0, 5}, program, 0), "Program dump A005, 2057 bytes"},
        {sysex::edit_buffer_dump(3, program, 0), "Program dump, edit buffer, 2054 bytes"},
        {sysex::request_stored(0, sysex::kProgramKind, 4, 127), "Program request E127"},
        {sysex::request_current(0, sysex::kProgramKind), "Program request, edit buffer"},
        {sysex::write_request(0, sysex::kProgramKind, 1, 10), "Write request B010"},
        {sysex::write_request(0, sysex::kProgramKind, 9, 10), "Write request bank 9 number 10"},
        {sysex::message(0, sysex::kReply, {0}), "Reply: The M50 accepted it."},
        {sysex::message(0, sysex::kReply, {2}),
         "Reply: The M50's memory is protected (Global > Basic > Memory Protect)."},
        {sysex::mode_change(0, 2), "Mode change to 2"},
        {sysex::message(0, 0x40, {1, 2}), "M50 message 40, 10 bytes"},
        {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0xF7}, "SysEx, 7 bytes"},
        {{0x90, 0x3C, 0x64}, "Note on, ch 1"},
        {{0x9F, 0x3C, 0x00}, "Note off, ch 16"},
        {{0x80, 0x3C, 0x00}, "Note off, ch 1"},
        {{0xB2, 0x07, 0x64}, "Control change, ch 3"},
        {{0xC0, 0x05}, "Program change, ch 1"},
        {{0xE1, 0x00, 0x40}, "Pitch bend, ch 2"},
        {{0xF8}, "Clock"},
        {{0xFE}, "Active sensing"},
        {{0x12, 0x13}, "Data without status, 2 bytes"},
    };
    for (const Case& c : cases) {
        // The log keeps only the first 16 bytes of a message and its length.
        const size_t kept = std::min<size_t>(c.message.size(), 16);
        EXPECT_EQ(sysex::describe_message(sysex::Message(c.message.data(), kept), c.message.size()), c.expected);
    }
}

}  // namespace
