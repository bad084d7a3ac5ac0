#include "common/files.hpp"
#include "model/regular_file.hpp"
#include "platform/settings_file.hpp"

namespace app {

// Windows has no FIFOs in the file system; a folder or a device is refused by its type.
common::Expected<std::optional<std::string>> read_settings_text(const std::filesystem::path& file, size_t limit) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) return std::optional<std::string>();
    if (!error && status.type() != std::filesystem::file_type::regular)
        return common::Error{file.string() + " is " + model::file_type_text(status.type()) + ", not a file"};
    auto bytes = common::read_file(file, limit, larger_than(file, limit));
    if (!bytes) return common::Error{file.string() + ": " + bytes.error()};
    const auto view = bytes->bytes();
    return std::optional<std::string>(std::string(view.begin(), view.end()));
}

}  // namespace app
