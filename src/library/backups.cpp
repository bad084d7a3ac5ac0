#include "library/backups.hpp"

#include <cctype>
#include <cstdlib>

#include "common/files.hpp"
#include "common/user_folders.hpp"

namespace library {

namespace fs = std::filesystem;

namespace {

bool set(const char* value) { return value && *value; }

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

common::Expected<fs::path> backups_folder() {
    if (auto folder = common::data_folder()) return *folder / "backups";
    std::string lacking = common::kNoDataFolder;
    lacking[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(lacking[0])));
    return common::Error{lacking + ", so there is no folder for backups."};
}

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
        auto written = common::write_new_file(path, bytes);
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
