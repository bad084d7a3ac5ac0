#pragma once
// Where Patchwell keeps what it writes for the user, by the system's own rules. One
// implementation per system: platform/user_folders_posix.cpp, platform/user_folders_windows.cpp.
//   Linux:   $XDG_DATA_HOME/Patchwell (~/.local/share/Patchwell), $XDG_CONFIG_HOME/Patchwell (~/.config/Patchwell)
//   macOS:   ~/Library/Application Support/Patchwell for both
//   Windows: %LOCALAPPDATA%\Patchwell, %APPDATA%\Patchwell
#include <filesystem>
#include <optional>

namespace common {

// The collection and the backups; nothing when the environment names no such folder.
std::optional<std::filesystem::path> data_folder();
// The settings; nothing when the environment names no such folder.
std::optional<std::filesystem::path> settings_folder();
// What the environment lacks when data_folder() gives nothing, as the end of a sentence:
// "neither XDG_DATA_HOME nor HOME is set".
extern const char* const kNoDataFolder;

}  // namespace common
