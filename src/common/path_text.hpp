#pragma once
// A path's text as UTF-8, and a path from UTF-8 text, the same on every system: a path's
// narrow string is the system's code page on Windows, which cannot name every file.
#include <filesystem>
#include <string>
#include <string_view>

namespace common {

inline std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

inline std::filesystem::path path_of_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace common
