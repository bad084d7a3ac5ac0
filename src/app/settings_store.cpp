#include "app/settings_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/files.hpp"
#include "model/regular_file.hpp"
#include "common/io_error.hpp"

namespace app {

namespace {

using nlohmann::json;

std::optional<std::filesystem::path> variable_path(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

std::filesystem::path store_folder() {
#ifdef __APPLE__
    if (auto home = variable_path("HOME"))
        return *home / "Library" / "Application Support" / "Patchwell";
    return {};
#else
    // A relative XDG_CONFIG_HOME is invalid and is ignored.
    if (auto config = variable_path("XDG_CONFIG_HOME"); config && config->is_absolute())
        return *config / "Patchwell";
    if (auto home = variable_path("HOME")) return *home / ".config" / "Patchwell";
    return {};
#endif
}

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
    // Opened without waiting, so a FIFO cannot hold start-up; what it is, is
    // asked of the open file, so nothing can be swapped in between.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<Store>();
        return common::Error{file.string() + ": " + common::io_error_text(errno)};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return common::Error{file.string() + ": " + common::io_error_text(errno)};
    if (!S_ISREG(info.st_mode)) return common::Error{file.string() + " is " + model::file_type_text(info.st_mode) + ", not a file"};
    if (static_cast<uintmax_t>(info.st_size) > kStoreLimit)
        return common::Error{file.string() + " is larger than " + std::to_string(kStoreLimit / 1024) + " kB"};
    // One byte more than the limit shows a file that grew meanwhile.
    std::string text(kStoreLimit + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return common::Error{file.string() + ": " + common::io_error_text(errno)};
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > kStoreLimit)
        return common::Error{file.string() + " is larger than " + std::to_string(kStoreLimit / 1024) + " kB"};
    text.resize(got);
    auto store = parse_store(text);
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
