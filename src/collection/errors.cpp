#include "collection/errors.hpp"

#include <cerrno>

#include "collection/schema.hpp"
#include "common/io_error.hpp"

namespace collection {

std::string describe(const std::filesystem::path& file, const Failure& failure) {
    const std::string name = file.string();
    // A write refused for want of room comes as an I/O error with the system's reason.
    const int system = failure.system_error;
    if ((failure.code & 0xFF) == SQLITE_IOERR && (system == ENOSPC || system == EDQUOT || system == EFBIG))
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

std::string newer_schema(const std::filesystem::path& file, long long version) {
    return file.string() + " was written by a newer Patchwell (schema version " + std::to_string(version) +
           ", this one knows up to " + std::to_string(kSchemaVersion) + "); it is left as it is.";
}

}  // namespace collection
