#include "instrument/options.hpp"

#include <charconv>

namespace virtual_m50 {

const char kUsage[] =
    "usage: patchwell_virtual_m50 [--name NAME] [--channel 1-16] [--blank] [--load FILE.syx] [--save FILE.syx]\n"
    "       [--latency MS] [--silent] [--ignore-every N] [--answer-other-every N] [--ignore-dump-every N]\n"
    "       [--pace] [--protect] [--inject-other-kind] [--inject-wrong] [--noise] [--junk]\n"
    "       [--oversize] [--flood N] [--quit-after N] [--stop-after-writes N]\n";

namespace {

std::optional<int> number(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace

common::Expected<Options> parse_options(const std::vector<std::string>& args) {
    Options options;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_value = i + 1 < args.size();
        auto value_in = [&](int low, int high) -> std::optional<int> {
            if (!has_value) return std::nullopt;
            return number(args[++i], low, high);
        };
        auto bad = [&] { return common::Error{"bad value for " + arg}; };

        if (arg == "--silent") options.silent = true;
        else if (arg == "--blank") options.blank = true;
        else if (arg == "--pace") options.pace = true;
        else if (arg == "--protect") options.protect = true;
        else if (arg == "--inject-other-kind") options.inject_other_kind = true;
        else if (arg == "--noise") options.noise = true;
        else if (arg == "--junk") options.junk = true;
        else if (arg == "--oversize") options.oversize = true;
        else if (arg == "--inject-wrong") options.inject_wrong = true;
        else if (arg == "--name" || arg == "--load" || arg == "--save") {
            if (!has_value) return bad();
            (arg == "--name" ? options.name : arg == "--load" ? options.load : options.save) = args[++i];
        } else if (arg == "--channel") {
            auto v = value_in(1, 16);
            if (!v) return bad();
            options.channel = static_cast<uint8_t>(*v - 1);
        } else if (arg == "--latency") {
            auto v = value_in(0, 600000);
            if (!v) return bad();
            options.latency_ms = *v;
        } else if (arg == "--ignore-every" || arg == "--answer-other-every" || arg == "--ignore-dump-every") {
            auto v = value_in(1, 1000000);
            if (!v) return bad();
            (arg == "--ignore-every"         ? options.ignore_every
             : arg == "--answer-other-every" ? options.answer_other_every
                                             : options.ignore_dump_every) = *v;
        } else if (arg == "--flood" || arg == "--quit-after" || arg == "--stop-after-writes") {
            auto v = value_in(1, 1000000);
            if (!v) return bad();
            (arg == "--flood" ? options.flood : arg == "--quit-after" ? options.quit_after : options.stop_after_writes) = *v;
        } else if (arg == "--inject-reply") {
            auto v = value_in(0, 127);
            if (!v) return bad();
            options.inject_reply = static_cast<uint8_t>(*v);
        } else {
            return common::Error{"unknown option " + arg};
        }
    }
    return options;
}

}  // namespace virtual_m50
