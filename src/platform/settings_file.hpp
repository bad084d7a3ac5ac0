#pragma once
// Reading the settings file at start-up, which must never wait on what is not a file.
// One implementation per system: settings_file_posix.cpp, settings_file_windows.cpp.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "common/expected.hpp"

namespace app {

// The file's text; nothing when it does not exist; an error text naming the file when it
// is not a regular file, is larger than `limit` bytes or cannot be read.
common::Expected<std::optional<std::string>> read_settings_text(const std::filesystem::path& file, size_t limit);

// "<file> is larger than 64 kB"
inline std::string larger_than(const std::filesystem::path& file, size_t limit) {
    return file.string() + " is larger than " + std::to_string(limit / 1024) + " kB";
}

}  // namespace app
