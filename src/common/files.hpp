#pragma once
// Reading a whole file within a size limit, and replacing a file's contents safely. One
// implementation per system: platform/files_posix.cpp, platform/files_windows.cpp.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/expected.hpp"

namespace common {

// Memory mapped for a file's bytes, given back to the system when released.
struct Mapping {
    size_t length = 0;
    void operator()(uint8_t* memory) const;
};
using MappedBytes = std::unique_ptr<uint8_t, Mapping>;

// A file's bytes, read once into memory that is in place before the read: faulting it
// in page by page during the copy costs more than the copy itself.
struct FileBytes {
    MappedBytes data;
    size_t size = 0;

    std::span<const uint8_t> bytes() const { return {data.get(), size}; }
};

// The whole file. One with a size larger than `limit` is refused from that size
// without being read; a stream (a pipe, a device) is read until it passes the limit.
// Either refusal gives `too_large` as the error text.
Expected<FileBytes> read_file(const std::filesystem::path& path, size_t limit, const std::string& too_large);

// A byte range of a file: where it starts and how long it is.
struct Range {
    size_t offset = 0;
    size_t length = 0;
};

// The bytes of each range of a regular file exactly `size` bytes long, without reading
// the rest; nothing when the file cannot be opened, is not a regular file of that size, or
// a range cannot be read whole (the caller then reads the file as usual, for its error).
std::optional<std::vector<std::vector<uint8_t>>> read_ranges(const std::filesystem::path& path, uint64_t size,
                                                             std::initializer_list<Range> ranges);

// The folder holding `path`: "." for a bare name.
inline std::filesystem::path folder_of(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The file that writing to the target changes: the target, or where its symlinks lead;
// an error saying why when it cannot be written (a missing folder, a folder, a device,
// a FIFO, a socket, no permission).
Expected<std::filesystem::path> writable_destination(const std::filesystem::path& target);

// Replaces the contents of the target (or of where its symlinks lead) with the bytes.
// Writes a temporary file beside it and renames it over, so a failure leaves the old
// file whole; keeps the old file's mode and owner. Where no file can be created beside
// it (a folder the user cannot write) or the old file has more names than one, the
// old file is written in place, which keeps its links and owner but is not atomic.
Expected<bool> replace_file(const std::filesystem::path& target, std::span<const uint8_t> bytes);

// Writes the bytes as a new file, never over an existing one (an error then); a file cut
// short by a failure is removed, so that it never passes for a whole one.
Expected<bool> write_new_file(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The system's error number that refuses this user writing `path`; 0 when it may, or
// when `path` does not exist.
int write_refusal(const std::filesystem::path& path);

// What a system error number from a file call means, where the texts name it.
bool means_disk_full(int error);
bool means_read_only_disk(int error);

}  // namespace common
