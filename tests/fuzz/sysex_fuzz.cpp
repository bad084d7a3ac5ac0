// Arbitrary bytes through the SysEx reader; every dump it finds must survive a round trip.
#include <cstdint>
#include <cstdlib>

#include "sysex/device.hpp"
#include "sysex/sysex.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::span<const uint8_t> input(bytes, size);
    for (auto message : sysex::split(input)) {
        if (message.front() != 0xF0 || message.back() != 0xF7) std::abort();
        sysex::describe_reply(message);
        auto dump = sysex::parse(message);
        if (!dump) continue;
        // Messages to the M50 and saved files hold only 7-bit bytes inside a message, so
        // the header bytes come back masked.
        dump->bank &= 0x7F;
        dump->number &= 0x7F;
        dump->kind &= 0x7F;
        dump->extra &= 0x7F;
        auto again = sysex::parse(dump->to_message(0));
        if (!again || again->data != dump->data || again->stored != dump->stored || again->kind != dump->kind ||
            again->extra != dump->extra)
            std::abort();
        if (dump->stored && (again->bank != dump->bank || again->number != dump->number)) std::abort();
    }
    if (sysex::unpack7(sysex::pack7(input)) != sysex::Bytes(input.begin(), input.end())) std::abort();
    return 0;
}
