#include "instrument/demo_ports.hpp"

#include "instrument/demo.hpp"
#include "instrument/device.hpp"

namespace virtual_m50 {

midi::InProcessPorts demo_ports() {
    return {kDemoPorts, [](midi::Sender<midi::Bytes> replies) {
                return open_device(demo_instrument(), std::move(replies));
            }};
}

}  // namespace virtual_m50
