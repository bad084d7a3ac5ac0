#include "main/arguments.hpp"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace cli {

namespace {

constexpr std::string_view kEndOfOptions = "--";

constexpr std::string_view kCommands[] = {"--check", "--print",   "--diff", "--ports", "--backup", "--restore", "--import",
                                          "--find",  "--similar", "--help", "-h",      "--version"};
// Every option that takes a value, whichever command it belongs to, so that a value is never
// taken for a command.
constexpr std::string_view kValued[] = {"--bank", "--to", "--in", "--out", "--channel"};

// "-" alone names standard input or a file, as usual.
bool is_option(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

bool contains(const auto& list, std::string_view item) {
    return std::find(std::begin(list), std::end(list), item) != std::end(list);
}

}  // namespace

std::optional<std::string> Arguments::value(std::string_view name) const {
    for (auto option = options.rbegin(); option != options.rend(); ++option)
        if (option->name == name) return option->value;
    return std::nullopt;
}

bool Arguments::has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const Option& option) { return option.name == name; });
}

std::string command_of(const Args& args) {
    for (size_t i = 1; i < args.size() && args[i] != kEndOfOptions; ++i) {
        if (contains(kCommands, args[i])) return args[i];
        if (contains(kValued, args[i])) ++i;
    }
    return {};
}

common::Expected<Arguments> parse_arguments(const Args& args, const Grammar& grammar) {
    Arguments parsed;
    bool command_seen = grammar.command.empty();
    bool options_ended = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_ended || !is_option(arg)) {
            (command_seen ? parsed.operands : parsed.before_command).push_back(arg);
        } else if (arg == kEndOfOptions) {
            options_ended = true;
        } else if (!grammar.command.empty() && arg == grammar.command) {
            command_seen = true;
        } else if (contains(grammar.flags, arg)) {
            parsed.options.push_back({arg, {}});
        } else if (contains(grammar.valued, arg)) {
            if (i + 1 >= args.size()) return common::Error{arg + " needs a value"};
            parsed.options.push_back({arg, args[++i]});
        } else {
            return common::Error{"unknown option " + arg};
        }
    }
    return parsed;
}

std::optional<Arguments> read_arguments(const Args& args, const Grammar& grammar, std::string_view usage,
                                        std::ostream& err) {
    auto parsed = parse_arguments(args, grammar);
    if (parsed) return std::move(*parsed);
    err << parsed.error() << "\n" << usage;
    return std::nullopt;
}

common::Expected<std::string> one_file(const Arguments& arguments, std::string_view command) {
    if (!arguments.before_command.empty()) return common::Error{"unknown argument " + arguments.before_command.front()};
    if (arguments.operands.empty()) return common::Error{std::string(command) + " needs a file name"};
    if (arguments.operands.size() > 1) return common::Error{"unknown argument " + arguments.operands[1]};
    return arguments.operands.front();
}

std::optional<uint8_t> parse_channel(const std::string& text) {
    int channel = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), channel);
    if (error != std::errc() || end != text.data() + text.size() || channel < 1 || channel > 16) return std::nullopt;
    return static_cast<uint8_t>(channel - 1);
}

}  // namespace cli
