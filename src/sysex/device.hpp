#pragma once
// Messages sent to the M50 and its result replies.
#include <cstdint>
#include <optional>
#include <string>

#include "sysex/sysex.hpp"

namespace sysex {

Bytes request_current(uint8_t channel, uint8_t kind);
Bytes request_stored(uint8_t channel, uint8_t kind, uint8_t bank, uint8_t number);
Bytes write_request(uint8_t channel, uint8_t kind, uint8_t bank, uint8_t number);
Bytes mode_change(uint8_t channel, uint8_t mode);
// A sentence for the user when the message is an M50 result reply.
std::optional<std::string> describe_reply(Message message);

}  // namespace sysex
