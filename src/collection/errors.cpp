#include "collection/errors.hpp"

#include "collection/schema.hpp"
#include "common/files.hpp"
#include "common/io_error.hpp"

namespace collection {

std::string describe(const std::filesystem::path& file, const Failure& failure) {
    const std::string name = file.string();
    // A write refused for want of room comes as an I/O error with the system's reason.
    const int system = failure.system_error;
    if ((failure.code & 0xFF) == SQLITE_IOERR && common::means_disk_full(system))
        return "the disk holding " + name + " is full (" + common::io_error_text(system) + ").";
    switch (failure.code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return name + " is locked by another program (another Patchwell?).";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return name + " is damaged (" + failure.message + "); it is left as it is.";
    case SQLITE_FULL:
        return "the disk holding " + name + " is full.";
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return name + " cannot be written (" + failure.message + ").";
    case SQLITE_IOERR:
        if (failure.code == SQLITE_IOERR_WRITE || failure.code == SQLITE_IOERR_FSYNC || failure.code == SQLITE_IOERR_TRUNCATE)
            return name + " could not be written (" + (system ? common::io_error_text(system) : failure.message) +
                   "); the disk may be full.";
        return name + " could not be read or written (" +
               (system ? common::io_error_text(system) : failure.message) + ").";
    default:
        return name + ": " + failure.message + ".";
    }
}

bool is_damage(const Failure& failure) {
    return (failure.code & 0xFF) == SQLITE_CORRUPT || (failure.code & 0xFF) == SQLITE_NOTADB;
}

std::optional<std::string> unwritable(const std::filesystem::path& file) {
    const std::string name = file.string();
    if (const int error = common::write_refusal(file))  // a missing file is made later
        return name + " cannot be written: " +
               (common::means_read_only_disk(error) ? "it is on a read-only disk." : "the file is read-only (" + common::io_error_text(error) + ").");
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // SQLite makes its log and its shared index beside the file when they are not there.
    auto beside = [&](const char* suffix) { return std::filesystem::exists(name + suffix); };
    if (beside("-wal") && beside("-shm")) return std::nullopt;
    if (const int error = common::write_refusal(folder))
        return name + " cannot be written: " +
               (common::means_read_only_disk(error) ? "it is on a read-only disk."
                               : "its folder " + folder.string() + " is read-only (" + common::io_error_text(error) +
                                     "), and the collection keeps its log beside it.");
    return std::nullopt;
}

std::string newer_schema(const std::filesystem::path& file, long long version) {
    return file.string() + " was written by a newer Patchwell (schema version " + std::to_string(version) +
           ", this one knows up to " + std::to_string(kSchemaVersion) + "); it is left as it is.";
}

}  // namespace collection
