#include "app/settings_store.hpp"

#include <nlohmann/json.hpp>

#include "app/files.hpp"
#include "common/user_folders.hpp"
#include "platform/settings_file.hpp"

namespace app {

namespace {

using nlohmann::json;

}  // namespace

std::filesystem::path store_folder() { return common::settings_folder().value_or(std::filesystem::path()); }

std::filesystem::path store_file() {
    std::filesystem::path folder = store_folder();
    return folder.empty() ? folder : folder / "settings.json";
}

std::optional<Store> parse_store(std::string_view text) {
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    Store store;
    if (auto settings = document.find("settings"); settings != document.end() && settings->is_object())
        for (auto& [key, value] : settings->items())
            if (value.is_string()) store.settings[key] = value.get<std::string>();
    if (auto window = document.find("window"); window != document.end() && window->is_object()) {
        const json& w = *window;
        auto integer = [&](const char* key) { return w.contains(key) && w[key].is_number_integer(); };
        if (integer("x") && integer("y") && integer("width") && integer("height"))
            store.window = WindowPlace{w["x"].get<int>(), w["y"].get<int>(), w["width"].get<int>(),
                                       w["height"].get<int>()};
    }
    if (auto state = document.find("toolkit"); state != document.end() && state->is_string())
        store.toolkit_state = state->get<std::string>();
    return store;
}

common::Expected<std::optional<Store>> read_store(const std::filesystem::path& file) {
    if (file.empty()) return std::optional<Store>();
    auto text = read_settings_text(file, kStoreLimit);
    if (!text) return common::Error{text.error()};
    if (!*text) return std::optional<Store>();
    auto store = parse_store(**text);
    if (!store) return common::Error{file.string() + " is not a Patchwell settings file"};
    return std::optional<Store>(std::move(*store));
}

std::string store_text(const Store& store) {
    json document;
    document["settings"] = json::object();
    for (const auto& [key, value] : store.settings) document["settings"][key] = value;
    if (store.window)
        document["window"] = {{"x", store.window->x},
                              {"y", store.window->y},
                              {"width", store.window->width},
                              {"height", store.window->height}};
    document["toolkit"] = store.toolkit_state;
    // Invalid UTF-8 (a port name, say) is replaced rather than refused.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

common::Expected<bool> write_store(const std::filesystem::path& file, const Store& store) {
    if (file.empty()) return common::Error{"no folder for the settings"};
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return common::Error{error.message()};
    const std::string text = store_text(store);
    return replace_file(file, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace app
