#include <utility>

#include "midi/ports.hpp"

namespace midi {

void SysexAssembler::feed(std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) {
        // Real-time bytes may fall anywhere, even inside a SysEx message.
        if (b >= 0xF8) continue;
        if (b == 0xF0) {
            buffer.assign(1, 0xF0);
            position = 1;
            continue;
        }
        if (position == 0) continue;
        buffer.push_back(b);
        size_t index = position++;
        if (b == 0xF7) {
            sink.push(std::move(buffer));
            buffer = Bytes();
            position = 0;
        } else if (index >= kLimit) {
            buffer = Bytes();
            position = 0;
        }
    }
}

}  // namespace midi
