// Start-up from settings and environment, and writing the settings back.
#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include "app/app.hpp"
#include "app/collection_view.hpp"
#include "app/content_scale.hpp"
#include "app/demo.hpp"
#include "app/recent_files.hpp"
#include "app/theme.hpp"
#include "collection/collection.hpp"
#include "common/utf8.hpp"

namespace app {

namespace {

// Which list the left panel shows: "programs" or "combinations".
constexpr char kListKey[] = "list";
constexpr char kCombinationsList[] = "combinations";

const char* const kDefaultPreload = "/Applications/KORG/M50/PRELOAD.M50all";

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    const std::string text(value);
    if (common::valid_utf8(text) != text) return std::nullopt;
    return text;
}

// An unsigned decimal number with an optional leading "+"; nothing for any other text.
std::optional<unsigned long> parse_unsigned(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    unsigned long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "Combinations follow moved Programs", on unless the store says "0".
constexpr char kFollowKey[] = "combinations_follow";

const std::string* setting(const std::optional<Settings>& settings, const std::string& key) {
    if (!settings) return nullptr;
    auto found = settings->find(key);
    return found == settings->end() ? nullptr : &found->second;
}

// A port name that is not valid UTF-8 cannot live in the settings file as text (it
// would come back changed and match no port), so its bytes are kept as hex beside it.
std::string port_key_bytes(const std::string& key) { return key + "_bytes"; }

std::string to_hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

std::optional<std::string> from_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (error != std::errc() || end != hex.data() + i + 2) return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
}

void save_port(Settings& settings, const std::string& key, const std::string& name) {
    settings[key] = name;
    if (common::valid_utf8(name) != name)
        settings[port_key_bytes(key)] = to_hex(name);
    else
        settings.erase(port_key_bytes(key));
}

// The stored channel is the M50's 1-16 less one; nothing for any other text.
std::optional<uint8_t> parse_channel(std::string_view text) {
    std::optional<unsigned long> value = parse_unsigned(text);
    if (!value || *value > 15) return std::nullopt;
    return static_cast<uint8_t>(*value);
}

unsigned parse_page(std::string_view text) {
    std::optional<unsigned long> value = parse_unsigned(text);
    return value ? static_cast<unsigned>(std::min<unsigned long>(*value, 5)) : 0;
}

std::optional<std::string> port_setting(const std::optional<Settings>& settings, const std::string& key) {
    if (const std::string* hex = setting(settings, port_key_bytes(key)))
        if (std::optional<std::string> bytes = from_hex(*hex)) return bytes;
    if (const std::string* text = setting(settings, key)) return *text;
    return std::nullopt;
}

}  // namespace

Environment Environment::from_process() {
    Environment env;
    env.preload = variable("M50_PRELOAD");
    env.open = variable("M50_OPEN");
    env.find = variable("M50_FIND");
    env.page = variable("M50_PAGE");
    env.default_preload = kDefaultPreload;
    env.collection = collection::default_file();
    return env;
}

App App::create(midi::Sender<midi::Job> jobs, midi::Receiver<midi::Event> events,
                const std::optional<Settings>& settings, const Environment& env,
                std::function<midi::PortNames()> list_ports, Dialogs dialogs) {
    App app;
    app.model = model::Model(env.model_options);
    if (ImGui::GetCurrentContext()) {
        apply_content_scale(content_scale(), ImGui::GetStyle(), *ImGui::GetIO().Fonts, app.fonts);
    }
    app.jobs = std::move(jobs);
    app.events = std::move(events);
    app.list_ports = std::move(list_ports);
    app.dialogs = std::move(dialogs);
    app.collection_view = make_collection_view(env.collection, env.wake);
    load_collection_order(*app.collection_view, settings);
    if (app.list_ports) {
        midi::PortNames names = app.list_ports();
        app.input_ports = std::move(names.inputs);
        app.output_ports = std::move(names.outputs);
    }
    if (std::optional<std::string> in = port_setting(settings, "in")) app.input_choice = *in;
    if (std::optional<std::string> out = port_setting(settings, "out")) app.output_choice = *out;
    std::vector<std::string> notices = env.notices;
    if (const std::string* ch = setting(settings, "ch")) {
        if (const std::optional<uint8_t> channel = parse_channel(*ch))
            app.run(model::request::SetChannel{*channel});
        else
            notices.push_back("The saved MIDI channel was not one of 1\u201316: Ch 1 is used.");
    }
    if (const std::string* live = setting(settings, "live")) app.run(model::request::SetLive{*live != "0"});
    if (const std::string* follow = setting(settings, kFollowKey)) app.run(model::request::SetFollow{*follow != "0"});
    if (const std::string* recent = setting(settings, kRecentKey)) app.recent = parse_recent(*recent);
    if (const std::string* audition = setting(settings, "audition"); audition && app.collection_view)
        app.collection_view->audition = *audition == "1";
    if (const std::string* list = setting(settings, kListKey))
        app.show_kind(*list == kCombinationsList ? sysex::kCombinationObject.kind : sysex::kProgramObject.kind);
    if (env.demo) choose_demo(app);
    app.set_status("Looking for the M50…", StatusKind::Neutral);
    app.connect();

    if (env.preload) {
        app.open_file(*env.preload);
    } else if (!env.default_preload.empty()) {
        std::error_code error;
        if (std::filesystem::exists(env.default_preload, error)) app.open_file(env.default_preload);
    }
    if (env.open) app.open_file(*env.open);
    for (const std::filesystem::path& file : env.files) app.open_and_remember(file);
    // A file that failed to open says so first; the settings' trouble is older news.
    if (!notices.empty() && app.model.status_kind() != StatusKind::Error) {
        std::string text;
        for (const std::string& notice : notices) text += (text.empty() ? "" : " ") + notice;
        app.run(model::request::SetStatus{text, StatusKind::Error});
    }
    app.run(model::request::StartupEnded{});
    if (env.find) app.parameter_search = *env.find;
    if (env.page) app.run(model::request::ShowPage{parse_page(*env.page)});
    return app;
}

void App::save(Settings& settings) const {
    if (!demo_run || input_choice != kDemoPorts) save_port(settings, "in", input_choice);
    if (!demo_run || output_choice != kDemoPorts) save_port(settings, "out", output_choice);
    settings["ch"] = std::to_string(model.channel());
    settings["live"] = std::string(model.live() ? "1" : "0");
    settings[kFollowKey] = std::string(model.follow() ? "1" : "0");
    settings[kRecentKey] = recent_text(recent);
    if (collection_view) settings["audition"] = std::string(collection_view->audition ? "1" : "0");
    if (collection_view) save_collection_order(*collection_view, settings);
    settings[kListKey] = shown_kind == sysex::kCombinationObject.kind ? kCombinationsList : "programs";
}

}  // namespace app
