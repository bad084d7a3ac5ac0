#pragma once
// The list of files opened lately, as kept in the settings store: most recent first.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr size_t kRecentFiles = 10;
inline constexpr char kRecentKey[] = "recent";

// The settings store keeps the list as one text, a path per line.
std::vector<std::filesystem::path> parse_recent(std::string_view text);
std::string recent_text(const std::vector<std::filesystem::path>& files);

// The list with the file put first (once), cut to kRecentFiles. A path the store
// cannot keep as it is (not valid UTF-8, or with a line break) leaves the list as it was.
std::vector<std::filesystem::path> with_recent(std::vector<std::filesystem::path> files,
                                               const std::filesystem::path& file);

}  // namespace app
