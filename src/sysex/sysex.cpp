#include "sysex/sysex.hpp"

#include <algorithm>

namespace sysex {

std::vector<Message> split(std::span<const uint8_t> bytes) {
    std::vector<Message> messages;
    size_t start = 0;
    bool open = false;
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] == 0xF0) {
            // A second F0 before the F7 drops the unfinished bytes before it.
            start = i;
            open = true;
        } else if (bytes[i] == 0xF7) {
            if (open) messages.push_back(bytes.subspan(start, i - start + 1));
            open = false;
        }
    }
    return messages;
}

bool has_m50_header(Message message) {
    return message.size() >= 6 && message[0] == 0xF0 && message[1] == kKorg &&
           (message[2] & 0xF0) == 0x30 && message[3] == 0x00 && message[4] == 0x01 &&
           message[5] == 0x05;
}

std::optional<Dump> parse(Message message) {
    const size_t length = message.size();
    if (length < 8 || !has_m50_header(message) || message[length - 1] != 0xF7) return std::nullopt;
    Dump dump;
    dump.kind = message[7];
    if (message[6] == kStoredDump && length >= 13) {
        dump.stored = true;
        dump.bank = message[8];
        dump.number = message[10];
        dump.extra = message[11];
        dump.data = unpack7(message.subspan(12, length - 13));
        return dump;
    }
    if (message[6] == kCurrentDump && length >= 10) {
        dump.stored = false;
        dump.extra = message[8];
        dump.data = unpack7(message.subspan(9, length - 10));
        return dump;
    }
    return std::nullopt;
}

Bytes unpack7(std::span<const uint8_t> packed) {
    Bytes data;
    data.reserve(packed.size() * 7 / 8 + 7);
    for (size_t group = 0; group < packed.size(); group += 8) {
        const uint8_t top = packed[group];
        const size_t end = std::min(group + 8, packed.size());
        for (size_t i = group + 1; i < end; i++) {
            const size_t bit = i - group - 1;
            data.push_back(static_cast<uint8_t>((((top >> bit) & 1) << 7) | (packed[i] & 0x7F)));
        }
    }
    return data;
}

Bytes pack7(std::span<const uint8_t> data) {
    Bytes packed;
    packed.reserve(data.size() + data.size() / 7 + 1);
    for (size_t group = 0; group < data.size(); group += 7) {
        const size_t end = std::min(group + 7, data.size());
        uint8_t top = 0;
        for (size_t i = group; i < end; i++) top |= static_cast<uint8_t>((data[i] >> 7) << (i - group));
        packed.push_back(top);
        for (size_t i = group; i < end; i++) packed.push_back(data[i] & 0x7F);
    }
    return packed;
}

}  // namespace sysex
