#pragma once
// The window opens regular files only: a FIFO would hold the frame loop, and a
// device or a folder is never a file of Programs.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace model {

// "a folder", "a FIFO", "a device", "a socket"; for the texts that refuse them.
std::string file_type_text(mode_t mode);
std::string file_type_text(std::filesystem::file_type type);

// The status text that refuses `path` when it names something other than a
// regular file (links followed); nothing for a regular file, or for a path that
// does not exist, which the loader reports itself.
std::optional<std::string> refuse_unless_regular(const std::filesystem::path& path);

}  // namespace model
