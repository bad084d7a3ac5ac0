#pragma once
// Backups of the M50's slots, kept before anything is written over them.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/expected.hpp"
#include "sysex/m50.hpp"

namespace library {

// $XDG_DATA_HOME/Patchwell/backups, or ~/.local/share/Patchwell/backups when it is not set
// or not absolute (~/Library/Application Support/Patchwell/backups on macOS). Empty or
// missing values count as unset; an error when no home folder is known either.
common::Expected<std::filesystem::path> backups_folder(const char* xdg_data_home, const char* home);
// The same from this process's environment, by the system's rules (common/user_folders.hpp).
common::Expected<std::filesystem::path> backups_folder();

// "B000-B127"; one slot is named once ("B005").
std::string slot_range(sysex::Slot first, sysex::Slot last);
// "2026-12-16 140311 before writing B000-B127.syx", the slots' range as slot_range gives it.
std::string backup_name(const std::tm& local_time, sysex::Slot first, sysex::Slot last);
// "2026-12-16 140311 before writing A000-E127, Combinations, Global.syx": what a run writes.
std::string backup_name(const std::tm& local_time, std::string_view what);
// The same, named for now in the local time zone.
std::string backup_name_now(sysex::Slot first, sysex::Slot last);
std::string backup_name_now(std::string_view what);

// "2026-12-16 140311 backup of the M50.syx": a backup of everything the instrument keeps,
// `what` saying what it is.
std::string whole_backup_name(const std::tm& local_time, std::string_view what);
std::string whole_backup_name_now(std::string_view what);

// Saves the bytes as a new file of that name in the folder, made when missing. A name
// already taken gets " (2)", " (3)" … before its extension: no backup replaces another.
// Returns the file's path.
common::Expected<std::filesystem::path> save_backup(const std::filesystem::path& folder, const std::string& name,
                                                    std::span<const uint8_t> bytes);

}  // namespace library
