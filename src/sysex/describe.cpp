#include "sysex/describe.hpp"

#include <cstdio>

#include "sysex/device.hpp"

namespace sysex {

namespace {

std::string hex(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

// "Combination dump", or "Object dump (kind 9)" for a kind the table does not know.
std::string subject(const ObjectKind* kind, uint8_t number, const std::string& what) {
    if (!kind) return "Object " + what + " (kind " + std::to_string(number) + ")";
    return std::string(kind->name) + " " + what;
}

// The object named by bytes 8 (bank), 9 and 10 (index) of a stored dump, request or
// write, with a space before it; nothing for a kind of one object.
std::string address(const ObjectKind* kind, Message head) {
    if (head.size() < 11) return " (no slot)";
    const size_t bank = head[8];
    const size_t index = size_t{head[9]} * 128 + head[10];
    const std::string raw = " bank " + std::to_string(bank) + " number " + std::to_string(index);
    if (!kind) return raw;
    switch (kind->addressing) {
        case Addressing::Single: return "";
        case Addressing::Number:
            return " " + number_text(*kind, index) + (bank ? " (bank " + std::to_string(bank) + ")" : "");
        case Addressing::Slot:
            if (bank >= kind->banks || index >= kind->per_bank) return raw;
            return " " + slot_name(bank, index);
    }
    return raw;
}

std::string describe_m50(Message head, size_t length) {
    const uint8_t function = head[6];
    const uint8_t number = head.size() > 7 ? head[7] : 0;
    const ObjectKind* kind = object_kind(number);
    const std::string bytes = ", " + std::to_string(length) + " bytes";
    switch (function) {
        case kStoredDump: return subject(kind, number, "dump") + address(kind, head) + bytes;
        case kCurrentDump: return subject(kind, number, "dump") + ", edit buffer" + bytes;
        case kStoredRequest: return subject(kind, number, "request") + address(kind, head);
        case kCurrentRequest: return subject(kind, number, "request") + ", edit buffer";
        case kWriteRequest:
            if (number == kProgramKind) return "Write request" + address(kind, head);
            return subject(kind, number, "write request") + address(kind, head);
        case kModeChange: return "Mode change to " + std::to_string(number & 0x07);
        case kReply:
            if (auto text = describe_reply(head)) return "Reply: " + *text;
            return "Reply, cut short";
        default: return "M50 message " + hex(function) + bytes;
    }
}

// "C4", "F#-1": note 60 is C4, as Korg numbers them.
std::string note_name(uint8_t note) {
    static constexpr const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return kNames[note % 12] + std::to_string(note / 12 - 1);
}

std::string describe_channel(uint8_t status, Message head) {
    const std::string channel = ", ch " + std::to_string((status & 0x0F) + 1);
    const bool velocity_zero = head.size() > 2 && head[2] == 0;
    // " C4 velocity 100" when the message holds them.
    const std::string note = head.size() > 1 ? " " + note_name(head[1] & 0x7F) : "";
    const std::string velocity = head.size() > 2 ? " velocity " + std::to_string(head[2] & 0x7F) : "";
    switch (status & 0xF0) {
        case 0x80: return "Note off" + note + channel;
        case 0x90: return velocity_zero ? "Note off" + note + channel : "Note on" + note + velocity + channel;
        case 0xA0: return "Key pressure" + channel;
        case 0xB0: return "Control change" + channel;
        case 0xC0: return "Program change" + channel;
        case 0xD0: return "Channel pressure" + channel;
        default: return "Pitch bend" + channel;
    }
}

std::string describe_system(uint8_t status) {
    switch (status) {
        case 0xF1: return "Time code";
        case 0xF2: return "Song position";
        case 0xF3: return "Song select";
        case 0xF6: return "Tune request";
        case 0xF7: return "End of SysEx";
        case 0xF8: return "Clock";
        case 0xFA: return "Start";
        case 0xFB: return "Continue";
        case 0xFC: return "Stop";
        case 0xFE: return "Active sensing";
        case 0xFF: return "Reset";
        default: return "Undefined status " + hex(status);
    }
}

}  // namespace

std::string describe_message(Message head, size_t length) {
    if (head.empty() || length == 0) return "Empty message";
    const uint8_t status = head[0];
    if (status == 0xF0) {
        if (head.size() >= 7 && has_m50_header(head)) return describe_m50(head, length);
        return "SysEx, " + std::to_string(length) + " bytes";
    }
    if (status < 0x80) return "Data without status, " + std::to_string(length) + " bytes";
    if (status < 0xF0) return describe_channel(status, head);
    return describe_system(status);
}

}  // namespace sysex
