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

// The store is read only from a regular file of at most this size.
inline constexpr size_t kStoreLimit = 1 << 20;

// Nothing when there is no store yet. An error text when the file cannot be used:
// not a regular file (a folder, a FIFO, a device), larger than kStoreLimit,
// unreadable, or not a store document. Either way the caller uses the defaults.
common::Expected<std::optional<Store>> read_store(const std::filesystem::path& file);
// Creates the folder when needed; writes a new file and renames it over the old one.
common::Expected<bool> write_store(const std::filesystem::path& file, const Store& store);

}  // namespace app
