#include <cstdlib>

#include "common/user_folders.hpp"

namespace common {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> variable_path(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return fs::path(value);
}

// $variable/Patchwell, else ~/<in_home>/Patchwell; a relative value is invalid and ignored,
// as the base directory rules say.
[[maybe_unused]] std::optional<fs::path> xdg_folder(const char* variable, const char* in_home) {
    if (auto folder = variable_path(variable); folder && folder->is_absolute()) return *folder / "Patchwell";
    if (auto home = variable_path("HOME")) return *home / in_home / "Patchwell";
    return std::nullopt;
}

[[maybe_unused]] std::optional<fs::path> application_support() {
    if (auto home = variable_path("HOME")) return *home / "Library" / "Application Support" / "Patchwell";
    return std::nullopt;
}

}  // namespace

#ifdef __APPLE__
const char* const kNoDataFolder = "HOME is not set";
std::optional<fs::path> data_folder() { return application_support(); }
std::optional<fs::path> settings_folder() { return application_support(); }
#else
const char* const kNoDataFolder = "neither XDG_DATA_HOME nor HOME is set";
std::optional<fs::path> data_folder() { return xdg_folder("XDG_DATA_HOME", ".local/share"); }
std::optional<fs::path> settings_folder() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }
#endif

}  // namespace common
