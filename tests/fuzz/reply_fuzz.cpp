// Arbitrary bytes as a message from the M50: a reply text or nothing, never a crash.
#include <cstdint>
#include <cstdlib>

#include "sysex/device.hpp"
#include "sysex/sysex.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const sysex::Message message(bytes, size);
    const auto text = sysex::describe_reply(message);
    if (!text) return 0;
    if (sysex::parse(message)) std::abort();
    // Only a framed M50 result reply has a text, and every text names the instrument.
    if (!sysex::has_m50_header(message) || message.back() != 0xF7) std::abort();
    if (text->empty() || text->find("M50") == std::string::npos) std::abort();
    return 0;
}
