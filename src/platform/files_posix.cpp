#include "common/files.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include "common/io_error.hpp"
#include "platform/read_whole.hpp"

namespace common {

namespace fs = std::filesystem;

namespace {

Error io_error(int number) { return Error{io_error_text(number)}; }

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now, so that a failing close is seen; errno holds its error.
    bool close() {
        const int result = ::close(fd);
        fd = -1;
        return result == 0;
    }
};

bool write_all(int fd, std::span<const uint8_t> bytes, off_t at) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written, at + static_cast<off_t>(written));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

std::string what_it_is(mode_t mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Follows the target's symlinks to the file they name, which need not exist yet.
Expected<fs::path> follow_links(const fs::path& target) {
    fs::path path = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT) return path;
            if (errno == ENOTDIR) return Error{folder_of(path).string() + " is not a folder."};
            return io_error(errno);
        }
        if (!S_ISLNK(status.st_mode)) return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) return io_error(errno);
        link.resize(static_cast<size_t>(length));
        path = fs::path(link).is_absolute() ? fs::path(link) : path.parent_path() / link;
    }
    return io_error(ELOOP);
}

// A name beside the target, short whatever the target's name, made with 0666 so that
// the kernel applies the creation mask as for any new file.
int create_temporary(const fs::path& folder, fs::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / (".patchwell-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The old file's mode and owner on the temporary; false when the owner cannot be kept.
bool take_mode_and_owner(int fd, const struct stat& old) {
    if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 && ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Writing beside the destination and renaming over it: no error when it worked; on an
// error, whether the old file may still be written in place instead.
struct Attempt {
    std::optional<Error> error;
    bool in_place_may_work = false;
};

Attempt write_and_rename(const fs::path& destination, std::span<const uint8_t> bytes, const struct stat* old) {
    const fs::path folder = folder_of(destination);
    fs::path temporary;
    Descriptor file{create_temporary(folder, temporary)};
    if (file.fd < 0) return {io_error(errno), true};
    const auto fail = [&](int number, bool in_place_may_work) {
        ::unlink(temporary.c_str());
        return Attempt{io_error(number), in_place_may_work};
    };
    if (old && !take_mode_and_owner(file.fd, *old)) return fail(errno, true);
    if (!write_all(file.fd, bytes, 0) || ::fsync(file.fd) != 0) return fail(errno, false);
    if (!file.close()) return fail(errno, false);
    if (::rename(temporary.c_str(), destination.c_str()) != 0) return fail(errno, false);
    // The new name is on disk too, not only the new contents.
    Descriptor directory{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (directory.fd >= 0) ::fsync(directory.fd);
    return {};
}

// Overwrites the existing file; on a failure it puts back the old bytes it could read.
Expected<bool> write_in_place(const fs::path& destination, std::span<const uint8_t> bytes) {
    auto previous = read_file(destination, SIZE_MAX, "");
    Descriptor file{::open(destination.c_str(), O_WRONLY | O_CLOEXEC)};
    if (file.fd < 0) return io_error(errno);
    if (write_all(file.fd, bytes, 0) && ::ftruncate(file.fd, static_cast<off_t>(bytes.size())) == 0 &&
        ::fsync(file.fd) == 0 && file.close())
        return true;
    const int number = errno;
    if (previous && file.fd >= 0 && write_all(file.fd, previous->bytes(), 0)) {
        [[maybe_unused]] const int ignored = ::ftruncate(file.fd, static_cast<off_t>(previous->size));
    }
    return io_error(number);
}

// Memory for `length` bytes with its pages present; nothing when there is none.
MappedBytes populated(size_t length) {
    void* memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED) return MappedBytes(nullptr, Mapping{});
    return MappedBytes(static_cast<uint8_t*>(memory), Mapping{length});
}

}  // namespace

void Mapping::operator()(uint8_t* memory) const { ::munmap(memory, length); }

std::optional<std::vector<std::vector<uint8_t>>> read_ranges(const fs::path& path, uint64_t size,
                                                             std::initializer_list<Range> ranges) {
    // Looked at before it is opened: opening a FIFO would wait for, and then take, what its
    // writer sends, which the usual read of the file must still find.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<uint64_t>(status.st_size) != size)
        return std::nullopt;
    std::vector<std::vector<uint8_t>> pieces;
    for (const Range& range : ranges) {
        std::vector<uint8_t>& piece = pieces.emplace_back(range.length);
        size_t done = 0;
        while (done < range.length) {
            const ssize_t got = ::pread(file.fd, piece.data() + done, range.length - done,
                                        static_cast<off_t>(range.offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return std::nullopt;
            done += static_cast<size_t>(got);
        }
    }
    return pieces;
}

Expected<FileBytes> read_file(const fs::path& path, size_t limit, const std::string& too_large) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return io_error(errno);
    struct stat status {};
    std::optional<uint64_t> size;
    if (::fstat(file.fd, &status) == 0 && S_ISREG(status.st_mode)) size = static_cast<uint64_t>(status.st_size);
    const auto read_some = [&](uint8_t* into, size_t room) -> Expected<size_t> {
        for (;;) {
            const ssize_t got = ::read(file.fd, into, room);
            if (got >= 0) return static_cast<size_t>(got);
            if (errno != EINTR) return io_error(errno);
        }
    };
    return read_whole(size, limit, too_large, populated, read_some, [] { return io_error(ENOMEM); });
}

Expected<fs::path> writable_destination(const fs::path& target) {
    auto destination = follow_links(target);
    if (!destination) return destination;
    const fs::path& path = *destination;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return Error{path.string() + " is a folder."};
        if (!S_ISREG(status.st_mode)) return Error{path.string() + " is " + what_it_is(status.st_mode) + "."};
        if (::access(path.c_str(), W_OK) != 0)
            return Error{path.string() + " cannot be written: " + io_error_text(errno)};
        return destination;
    }
    const fs::path folder = folder_of(path);
    if (::stat(folder.c_str(), &status) != 0) {
        if (errno == ENOENT) return Error{"The folder " + folder.string() + " does not exist."};
        return Error{folder.string() + ": " + io_error_text(errno)};
    }
    if (!S_ISDIR(status.st_mode)) return Error{folder.string() + " is not a folder."};
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return Error{"The folder " + folder.string() + " cannot be written: " + io_error_text(errno)};
    return destination;
}

Expected<bool> replace_file(const fs::path& target, std::span<const uint8_t> bytes) {
    const auto destination = writable_destination(target);
    if (!destination) return Error{destination.error()};
    struct stat old {};
    const bool existing = ::stat(destination->c_str(), &old) == 0;
    // A file with more names than one keeps them only when written in place.
    if (existing && old.st_nlink > 1) return write_in_place(*destination, bytes);
    const Attempt attempt = write_and_rename(*destination, bytes, existing ? &old : nullptr);
    if (!attempt.error) return true;
    if (existing && attempt.in_place_may_work) return write_in_place(*destination, bytes);
    return *attempt.error;
}

Expected<bool> write_new_file(const fs::path& path, std::span<const uint8_t> bytes) {
    Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
    if (file.fd < 0) return io_error(errno);
    int error = 0;
    if (!write_all(file.fd, bytes, 0) || ::fsync(file.fd) != 0) error = errno;
    if (!file.close() && error == 0) error = errno;
    if (error == 0) return true;
    ::unlink(path.c_str());
    return io_error(error);
}

int write_refusal(const fs::path& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT ? 0 : errno;
}

bool means_disk_full(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

bool means_read_only_disk(int error) { return error == EROFS; }

}  // namespace common
