#include "model/regular_file.hpp"

#include <sys/stat.h>

#include "library/library.hpp"

namespace model {

std::string file_type_text(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

std::optional<std::string> refuse_unless_regular(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::nullopt;
    return "Not opened: " + library::display_name(path) + " is " + file_type_text(info.st_mode) + ", not a file.";
}

}  // namespace model
