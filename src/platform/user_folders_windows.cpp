#include <windows.h>

#include <string>

#include "common/user_folders.hpp"

namespace common {

namespace {

namespace fs = std::filesystem;

// The variable's value, read in UTF-16 so that any user name works.
std::optional<fs::path> variable_folder(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return std::nullopt;
        if (length < value.size()) {
            value.resize(length);
            break;
        }
        value.resize(length);
    }
    const fs::path folder(value);
    if (!folder.is_absolute()) return std::nullopt;
    return folder / L"Patchwell";
}

}  // namespace

const char* const kNoDataFolder = "LOCALAPPDATA is not set";

// Local: the collection and backups belong to this machine, not to a roaming profile.
std::optional<fs::path> data_folder() { return variable_folder(L"LOCALAPPDATA"); }
std::optional<fs::path> settings_folder() { return variable_folder(L"APPDATA"); }

}  // namespace common
