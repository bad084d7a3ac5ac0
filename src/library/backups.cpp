#include "library/backups.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/io_error.hpp"

namespace library {

namespace fs = std::filesystem;

namespace {

bool set(const char* value) { return value && *value; }

// Writes the whole file, created here and now, so that an existing file is never touched.
common::Expected<bool> write_new(const fs::path& path, std::span<const uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return common::Error{common::io_error_text(errno)};
    int error = 0;
    for (size_t at = 0; at < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        else at += static_cast<size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return true;
    ::unlink(path.c_str());  // a backup cut short must not pass for a whole one
    return common::Error{common::io_error_text(error)};
}

// "2026-12-16 140311": backups sort by when they were kept.
std::string stamp_of(const std::tm& local_time) {
    char stamp[32];
    if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H%M%S", &local_time) == 0) stamp[0] = '\0';
    return stamp;
}

std::tm local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

common::Expected<fs::path> backups_folder(const char* xdg_data_home, const char* home) {
#ifdef __APPLE__
    (void)xdg_data_home;
    if (!set(home)) return common::Error{"HOME is not set, so there is no folder for backups."};
    return fs::path(home) / "Library" / "Application Support" / "Patchwell" / "backups";
#else
    if (set(xdg_data_home) && fs::path(xdg_data_home).is_absolute())
        return fs::path(xdg_data_home) / "Patchwell" / "backups";
    if (!set(home)) return common::Error{"Neither XDG_DATA_HOME nor HOME is set, so there is no folder for backups."};
    return fs::path(home) / ".local" / "share" / "Patchwell" / "backups";
#endif
}

common::Expected<fs::path> backups_folder() { return backups_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

std::string backup_name(const std::tm& local_time, std::string_view what) {
    return stamp_of(local_time) + " before writing " + std::string(what) + ".syx";
}

std::string slot_range(sysex::Slot first, sysex::Slot last) {
    std::string slots = sysex::slot_name(first.bank, first.number);
    if (first.bank != last.bank || first.number != last.number) slots += "-" + sysex::slot_name(last.bank, last.number);
    return slots;
}

std::string backup_name(const std::tm& local_time, sysex::Slot first, sysex::Slot last) {
    return backup_name(local_time, slot_range(first, last));
}

std::string whole_backup_name(const std::tm& local_time, std::string_view what) {
    return stamp_of(local_time) + " " + std::string(what) + ".syx";
}

std::string whole_backup_name_now(std::string_view what) { return whole_backup_name(local_now(), what); }

common::Expected<fs::path> save_backup(const fs::path& folder, const std::string& name,
                                       std::span<const uint8_t> bytes) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return common::Error{"Cannot make the backup folder " + folder.string() + ": " + error.message()};
    const fs::path wanted(name);
    for (int copy = 1; copy < 1000; ++copy) {
        const fs::path path = folder / (copy == 1 ? wanted
                                                  : fs::path(wanted.stem().string() + " (" + std::to_string(copy) +
                                                             ")" + wanted.extension().string()));
        auto written = write_new(path, bytes);
        if (written) return path;
        // A link, even one to nothing, holds the name as much as a file does.
        if (fs::exists(fs::symlink_status(path, error))) continue;
        return common::Error{"Cannot save the backup " + path.string() + ": " + written.error()};
    }
    return common::Error{"Cannot save the backup in " + folder.string() + ": too many backups of that name."};
}

std::string backup_name_now(std::string_view what) { return backup_name(local_now(), what); }

std::string backup_name_now(sysex::Slot first, sysex::Slot last) { return backup_name_now(slot_range(first, last)); }

}  // namespace library
