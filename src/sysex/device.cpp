#include "sysex/device.hpp"

#include <initializer_list>

namespace sysex {

namespace {

// The common header with the channel nibble, the function code and the given body.
Bytes message(uint8_t channel, uint8_t function, std::initializer_list<uint8_t> body) {
    Bytes bytes;
    bytes.reserve(8 + body.size());
    bytes = {0xF0, kKorg, static_cast<uint8_t>(0x30 | (channel & 0x0F)), 0x00, 0x01, 0x05, function};
    for (uint8_t byte : body) bytes.push_back(byte);
    bytes.push_back(0xF7);
    return bytes;
}

}  // namespace

Bytes Dump::to_message(uint8_t channel) const {
    Bytes bytes = stored ? message(channel, kStoredDump,
                                   {kind, static_cast<uint8_t>(bank & 0x7F), 0x00,
                                    static_cast<uint8_t>(number & 0x7F), extra})
                         : message(channel, kCurrentDump, {kind, extra});
    const Bytes packed = pack7(data);
    bytes.pop_back();
    bytes.reserve(bytes.size() + packed.size() + 1);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    bytes.push_back(0xF7);
    return bytes;
}

Bytes request_current(uint8_t channel, uint8_t kind) {
    return message(channel, kCurrentRequest, {kind});
}

Bytes request_stored(uint8_t channel, uint8_t kind, uint8_t bank, uint8_t number) {
    // Kind 1 carries one more address byte.
    if (kind == 1) return message(channel, kStoredRequest, {kind, bank, 0x00, number, 0x00});
    return message(channel, kStoredRequest, {kind, bank, 0x00, number});
}

Bytes write_request(uint8_t channel, uint8_t kind, uint8_t bank, uint8_t number) {
    return message(channel, kWriteRequest, {kind, bank, 0x00, number});
}

Bytes mode_change(uint8_t channel, uint8_t mode) {
    return message(channel, kModeChange, {static_cast<uint8_t>(mode & 0x07)});
}

std::optional<std::string> describe_reply(Message message) {
    if (message.size() < 9 || !has_m50_header(message) || message.back() != 0xF7 ||
        message[6] != kReply)
        return std::nullopt;
    switch (message[7]) {
    case 0: return "The M50 accepted it.";
    case 1: return "The M50 says the data length is wrong.";
    case 2: return "The M50's memory is protected (Global > Basic > Memory Protect).";
    case 3: return "The M50 says that bank or number does not exist.";
    case 4: return "The M50 is in the wrong mode for that.";
    case 5: return "The M50 ran out of memory.";
    default: return "The M50 reported error " + std::to_string(message[7]) + ".";
    }
}

}  // namespace sysex
