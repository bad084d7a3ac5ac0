#include "collection/collection.hpp"
#include "common/user_folders.hpp"

namespace collection {

std::optional<std::filesystem::path> default_file() {
    if (auto folder = common::data_folder()) return *folder / "collection.db";
    return std::nullopt;
}

}  // namespace collection
