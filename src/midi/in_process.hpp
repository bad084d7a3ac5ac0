#pragma once
// A device that lives inside this process and is reached without any MIDI system,
// through the same worker and jobs as an instrument on a cable.
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "midi/job.hpp"
#include "midi/queue.hpp"

namespace midi {

class InProcessDevice {
public:
    virtual ~InProcessDevice() = default;
    // Takes one message sent to the device; false when it can take no more.
    virtual bool receive(std::span<const uint8_t> message) = 0;
};

// A pair of ports, listed under one name for input and output, that opens the device.
// The device sends what it answers to `replies`, whole messages one at a time.
struct InProcessPorts {
    std::string name;
    std::function<std::unique_ptr<InProcessDevice>(Sender<Bytes> replies)> open;
};

}  // namespace midi
