#pragma once
// The per-application store: the App's settings, the window's place and the toolkit's state.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "common/expected.hpp"

namespace app {

struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Store {
    Settings settings;
    std::optional<WindowPlace> window;
    std::string toolkit_state;  // the toolkit's own ini text
};

// $XDG_CONFIG_HOME/Patchwell, else ~/.config/Patchwell; ~/Library/Application Support/Patchwell
// on macOS. Empty when there is no home folder.
std::filesystem::path store_folder();
std::filesystem::path store_file();

// Nothing when the text is not a store document.
std::optional<Store> parse_store(std::string_view text);
// The document that write_store puts in the file.
std::string store_text(const Store& store);

// Nothing when the store is missing, unreadable or corrupt: the caller uses the defaults.
std::optional<Store> read_store(const std::filesystem::path& file);
// Creates the folder when needed; writes a new file and renames it over the old one.
common::Expected<bool> write_store(const std::filesystem::path& file, const Store& store);

}  // namespace app
