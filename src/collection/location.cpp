#include <cstdlib>

#include "collection/collection.hpp"

namespace collection {

std::optional<std::filesystem::path> default_file() {
    const char* home = std::getenv("HOME");
#ifdef __APPLE__
    if (!home || !*home) return std::nullopt;
    return std::filesystem::path(home) / "Library" / "Application Support" / "Patchwell" / "collection.db";
#else
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / "Patchwell" / "collection.db";
    if (!home || !*home) return std::nullopt;
    return std::filesystem::path(home) / ".local" / "share" / "Patchwell" / "collection.db";
#endif
}

}  // namespace collection
