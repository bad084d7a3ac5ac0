#include "collection/errors.hpp"

#include "collection/schema.hpp"

namespace collection {

std::string describe(const std::filesystem::path& file, const Failure& failure) {
    const std::string name = file.string();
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
    default:
        return name + ": " + failure.message + ".";
    }
}

std::string newer_schema(const std::filesystem::path& file, long long version) {
    return file.string() + " was written by a newer Patchwell (schema version " + std::to_string(version) +
           ", this one knows up to " + std::to_string(kSchemaVersion) + "); it is left as it is.";
}

}  // namespace collection
