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

std::string object_name(uint8_t kind) { return kind == kProgramKind ? "Program" : "Object kind " + std::to_string(kind); }

// The slot named by bytes 8 (bank) and 10 (number) of a stored dump, request or write.
std::string slot_at(Message head) {
    if (head.size() < 11) return "(no slot)";
    if (head[8] >= kBanks || head[10] >= kPerBank)
        return "bank " + std::to_string(head[8]) + " number " + std::to_string(head[10]);
    return slot_name(head[8], head[10]);
}

std::string describe_m50(Message head, size_t length) {
    const uint8_t function = head[6];
    const uint8_t kind = head.size() > 7 ? head[7] : 0;
    const std::string bytes = ", " + std::to_string(length) + " bytes";
    switch (function) {
        case kStoredDump: return object_name(kind) + " dump " + slot_at(head) + bytes;
        case kCurrentDump: return object_name(kind) + " dump, edit buffer" + bytes;
        case kStoredRequest: return object_name(kind) + " request " + slot_at(head);
        case kCurrentRequest: return object_name(kind) + " request, edit buffer";
        case kWriteRequest: return "Write request " + slot_at(head);
        case kModeChange: return "Mode change to " + std::to_string(kind & 0x07);
        case kReply:
            if (auto text = describe_reply(head)) return "Reply: " + *text;
            return "Reply, cut short";
        default: return "M50 message " + hex(function) + bytes;
    }
}

std::string describe_channel(uint8_t status, Message head) {
    const std::string channel = ", ch " + std::to_string((status & 0x0F) + 1);
    const bool velocity_zero = head.size() > 2 && head[2] == 0;
    switch (status & 0xF0) {
        case 0x80: return "Note off" + channel;
        case 0x90: return (velocity_zero ? "Note off" : "Note on") + channel;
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
