// patchwell --ports: the MIDI ports this machine offers, and the pair the
// automatic rule would open; with --demo the demo instrument too, which it then opens.
#include <optional>
#include <ostream>
#include <string>

#include "instrument/demo_ports.hpp"
#include "main/arguments.hpp"
#include "main/commands.hpp"
#include "midi/ports.hpp"

namespace cli {

int ports(const Args& args, std::ostream& out, std::ostream& err) {
    constexpr char kUsage[] = "usage: patchwell --ports [--demo]\n";
    const auto arguments = read_arguments(args, {"--ports", {"--demo"}}, kUsage, err);
    if (!arguments) return 2;
    if (!arguments->operands.empty() || !arguments->before_command.empty()) {
        const auto& extra = arguments->before_command.empty() ? arguments->operands : arguments->before_command;
        err << "unknown argument " << extra.front() << "\n" << kUsage;
        return 2;
    }
    const bool demo = arguments->has("--demo");
    midi::PortNames names = midi::list_ports();
    if (names.system.empty()) {
        err << names.error << "\n";
        if (!demo) return 1;
    } else {
        out << "MIDI system: " << names.system << "\n";
    }
    if (demo) {
        // Listed last, as in the window's In and Out lists.
        names.inputs.push_back(virtual_m50::kDemoPorts);
        names.outputs.push_back(virtual_m50::kDemoPorts);
    }
    for (const auto& name : names.inputs) out << "Input:  " << name << "\n";
    for (const auto& name : names.outputs) out << "Output: " << name << "\n";
    const std::optional<std::string> demo_name = demo ? std::optional<std::string>(virtual_m50::kDemoPorts) : std::nullopt;
    const auto input = demo ? demo_name : midi::pick_port(names.inputs, std::nullopt);
    const auto output = demo ? demo_name : midi::pick_port(names.outputs, std::nullopt);
    if (input && output)
        out << "Automatic choice: input \"" << *input << "\", output \"" << *output << "\"\n";
    else
        out << "Automatic choice: none (no input and output whose names contain \"m50\")\n";
    return 0;
}

}  // namespace cli
