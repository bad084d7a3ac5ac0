#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/io_error.hpp"
#include "model/regular_file.hpp"
#include "platform/settings_file.hpp"

namespace app {

common::Expected<std::optional<std::string>> read_settings_text(const std::filesystem::path& file, size_t limit) {
    // Opened without waiting, so a FIFO cannot hold start-up; what it is, is
    // asked of the open file, so nothing can be swapped in between.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<std::string>();
        return common::Error{file.string() + ": " + common::io_error_text(errno)};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return common::Error{file.string() + ": " + common::io_error_text(errno)};
    if (!S_ISREG(info.st_mode)) return common::Error{file.string() + " is " + model::file_type_text(info.st_mode) + ", not a file"};
    if (static_cast<uintmax_t>(info.st_size) > limit) return common::Error{larger_than(file, limit)};
    // One byte more than the limit shows a file that grew meanwhile.
    std::string text(limit + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return common::Error{file.string() + ": " + common::io_error_text(errno)};
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > limit) return common::Error{larger_than(file, limit)};
    text.resize(got);
    return std::optional<std::string>(std::move(text));
}

}  // namespace app
