// The window's side of the demo instrument: how it is named and shown.
#include <string>

#include "app/app.hpp"
#include "app/demo.hpp"

namespace app {

midi::InProcessPorts demo_ports() { return virtual_m50::demo_ports(); }

midi::PortNames with_demo(midi::PortNames names) {
    names.inputs.push_back(kDemoPorts);
    names.outputs.push_back(kDemoPorts);
    return names;
}

void choose_demo(App& app) {
    app.input_choice = kDemoPorts;
    app.output_choice = kDemoPorts;
    app.demo_run = true;
}

bool App::demo_connected() const {
    return model.connection() && (model.connection()->first == kDemoPorts || model.connection()->second == kDemoPorts);
}

std::string App::demo_named(std::string_view name) const {
    return demo_connected() ? "Demo " + std::string(name) : std::string(name);
}

}  // namespace app

namespace app {

std::string App::dump_source() const { return demo_connected() ? kDemoPorts : "M50"; }

}  // namespace app
