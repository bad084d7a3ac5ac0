// A folder in Explorer.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "app/app.hpp"
#include "common/path_text.hpp"

namespace app {

std::optional<std::string> open_in_file_manager(const std::filesystem::path& folder) {
    // The folder is a parameter of its own, never part of a command line.
    const HINSTANCE result = ShellExecuteW(nullptr, L"explore", folder.wstring().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success as a value above 32.
    if (reinterpret_cast<intptr_t>(result) > 32) return std::nullopt;
    return "Explorer could not open the folder " + common::utf8_of(folder) + ".";
}

}  // namespace app
