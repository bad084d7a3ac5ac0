#include "main/connection.hpp"

#include <chrono>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <variant>

#include "instrument/demo_ports.hpp"

namespace cli {

common::Expected<DeviceOptions> parse_device_options(const Args& args, Grammar grammar, const OwnOption& own) {
    grammar.flags.push_back("--demo");
    grammar.valued.insert(grammar.valued.end(), {"--in", "--out", "--channel"});
    const auto arguments = parse_arguments(args, grammar);
    if (!arguments) return common::Error{arguments.error()};
    const auto file = one_file(*arguments, grammar.command);
    if (!file) return common::Error{file.error()};
    DeviceOptions options;
    options.file = *file;
    for (const Option& option : arguments->options) {
        if (option.name == "--in") {
            options.input = option.value;
        } else if (option.name == "--out") {
            options.output = option.value;
        } else if (option.name == "--channel") {
            const auto channel = parse_channel(option.value);
            if (!channel) return common::Error{"--channel takes a number from 1 to 16"};
            options.channel = *channel;
        } else if (option.name == "--demo") {
            options.demo = true;
        } else if (auto wrong = own(option)) {
            return common::Error{*wrong};
        }
    }
    if (options.demo && (options.input || options.output))
        return common::Error{"--demo cannot be given together with --in or --out"};
    if (options.demo) options.input = options.output = virtual_m50::kDemoPorts;
    return options;
}

std::optional<midi::Event> Connection::next() {
    midi::Event event;
    for (;;) {
        switch (events.take_for(event, std::chrono::seconds(1))) {
            case midi::Take::Item: return event;
            case midi::Take::Empty: break;
            case midi::Take::Closed: return std::nullopt;
        }
    }
}

bool Connection::connect(const DeviceOptions& options, std::ostream& err) {
    jobs.push(midi::job::Connect{options.input, options.output});
    const auto connected = next();
    if (!connected) return false;
    if (const auto* ports = std::get_if<midi::event::Connected>(&*connected)) {
        err << "Connected: " << ports->input << " -> " << ports->output << "\n";
        return true;
    }
    if (std::holds_alternative<midi::event::NotFound>(*connected))
        err << "No M50 found. Choose its MIDI ports with --in and --out (patchwell --ports lists them).\n";
    else if (const auto* failed = std::get_if<midi::event::Failed>(&*connected))
        err << failed->text << "\n";
    return false;
}

void Connection::finish() {
    jobs = midi::Sender<midi::Job>();
    while (next()) {
    }
}

std::optional<Connection> start_worker(std::ostream& err, const midi::WorkerTimings& timings) {
    try {
        auto [jobs, events] = midi::spawn_worker({}, timings, {nullptr, {virtual_m50::demo_ports()}, nullptr});
        return Connection{std::move(jobs), std::move(events)};
    } catch (const std::runtime_error& e) {
        err << "Error: " << e.what() << "\n";
        return std::nullopt;
    }
}

}  // namespace cli
