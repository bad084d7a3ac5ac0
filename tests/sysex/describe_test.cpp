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

// A stored dump of any kind; Combinations get their whole size, other kinds `size` bytes.
sysex::Bytes object(uint8_t kind, uint8_t bank, uint8_t number, uint8_t index_high = 0, size_t size = 10) {
    if (kind == sysex::kCombinationObject.kind) size = sysex::kCombinationObject.size;
    return sysex::Dump{sysex::Bytes(size), true, bank, number, kind, 0, index_high}.to_message(0);
}

TEST(DescribeMessage, NamesWhatEachMessageIs) {
    const sysex::Bytes program(sysex::kProgramSize, 0);
    const sysex::Bytes combination(sysex::kCombinationObject.size, 0);
    const std::vector<Case> cases = {
        {sysex::program_dump(0, {0, 5}, program, 0), "Program dump A005, 2057 bytes"},
        {sysex::edit_buffer_dump(3, program, 0), "Program dump, edit buffer, 2054 bytes"},
        {sysex::request_stored(0, sysex::kProgramKind, 4, 127), "Program request E127"},
        {sysex::request_current(0, sysex::kProgramKind), "Program request, edit buffer"},
        {sysex::write_request(0, sysex::kProgramKind, 1, 10), "Write request B010"},
        {sysex::write_request(0, sysex::kProgramKind, 9, 10), "Write request bank 9 number 10"},
        {object(sysex::kCombinationObject.kind, 1, 10), "Combination dump B010, 3017 bytes"},
        {object(sysex::kCombinationObject.kind, 4, 0), "Combination dump bank 4 number 0, 3017 bytes"},
        {sysex::Dump{combination, false, 0, 0, sysex::kCombinationObject.kind, 0}.to_message(0),
         "Combination dump, edit buffer, 3014 bytes"},
        {sysex::request_stored(0, sysex::kCombinationObject.kind, 3, 127), "Combination request D127"},
        {sysex::write_request(0, sysex::kCombinationObject.kind, 0, 5), "Combination write request A005"},
        {object(sysex::kGlobalObject.kind, 0, 0, 0, 100), "Global dump, 128 bytes"},
        {sysex::request_current(0, sysex::kGlobalObject.kind), "Global request, edit buffer"},
        {object(sysex::kDrumKitObject.kind, 0, 12), "Drum Kit dump 12, 25 bytes"},
        {object(sysex::kDrumKitObject.kind, 64, 40), "Drum Kit dump 40 (bank 64), 25 bytes"},
        {object(sysex::kArpeggioPatternObject.kind, 0, 3, 8), "Arpeggio Pattern dump 1027, 25 bytes"},
        {object(sysex::kDrumTrackPatternObject.kind, 0, 7), "Drum Track Pattern dump 007, 25 bytes"},
        {object(9, 0, 3), "Object dump (kind 9) bank 0 number 3, 25 bytes"},
        {sysex::Dump{sysex::Bytes(10), false, 0, 0, 9, 0}.to_message(0), "Object dump (kind 9), edit buffer, 22 bytes"},
        {sysex::request_stored(0, 9, 1, 2), "Object request (kind 9) bank 1 number 2"},
        {sysex::message(0, sysex::kReply, {0}), "Reply: The M50 accepted it."},
        {sysex::message(0, sysex::kReply, {2}),
         "Reply: The M50's memory is protected (Global > Basic > Memory Protect)."},
        {sysex::mode_change(0, 2), "Mode change to 2"},
        {sysex::message(0, 0x40, {1, 2}), "M50 message 40, 10 bytes"},
        {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0xF7}, "SysEx, 7 bytes"},
        {{0x90, 0x3C, 0x64}, "Note on C4 velocity 100, ch 1"},
        {{0x9F, 0x3C, 0x00}, "Note off C4, ch 16"},
        {{0x80, 0x3C, 0x00}, "Note off C4, ch 1"},
        {{0x91, 0x00, 0x01}, "Note on C-1 velocity 1, ch 2"},
        {{0x90, 0x7F, 0x7F}, "Note on G9 velocity 127, ch 1"},
        {{0x90, 0x3D}, "Note on C#4, ch 1"},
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
