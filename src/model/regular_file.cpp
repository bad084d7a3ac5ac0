#include "model/regular_file.hpp"

#include <sys/stat.h>

#include "library/library.hpp"

namespace model {

namespace {

// POSIX's type bits of a socket; Windows has no such files and its headers no S_ISSOCK.
constexpr mode_t kSocket = 0140000;

}  // namespace

std::string file_type_text(std::filesystem::file_type type) {
    switch (type) {
    case std::filesystem::file_type::directory: return "a folder";
    case std::filesystem::file_type::fifo: return "a FIFO";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block: return "a device";
    case std::filesystem::file_type::socket: return "a socket";
    default: return "a special file";
    }
}

std::string file_type_text(mode_t mode) {
    using std::filesystem::file_type;
    if (S_ISDIR(mode)) return file_type_text(file_type::directory);
    if (S_ISFIFO(mode)) return file_type_text(file_type::fifo);
    if (S_ISCHR(mode) || S_ISBLK(mode)) return file_type_text(file_type::character);
    if ((mode & S_IFMT) == kSocket) return file_type_text(file_type::socket);
    return file_type_text(file_type::unknown);
}

std::optional<std::string> refuse_unless_regular(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || status.type() == std::filesystem::file_type::regular) return std::nullopt;
    return "Not opened: " + library::display_name(path) + " is " + file_type_text(status.type()) + ", not a file.";
}

}  // namespace model
