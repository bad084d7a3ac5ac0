#pragma once
// The part of reading a whole file that is the same on every system: memory made ready
// before each read, grown for a stream, and the size limit.
#include <cstring>
#include <optional>
#include <string>

#include "common/files.hpp"

namespace common {

// `known_size`: the file's size when it is a file on disk. `allocate(length)` gives memory
// ready for the read or none; `read_some(into, room)` gives how many bytes it read (0 at the
// end) or the error; `no_memory()` the error when memory runs out.
template <class Allocate, class ReadSome, class NoMemory>
Expected<FileBytes> read_whole(std::optional<uint64_t> known_size, size_t limit, const std::string& too_large,
                               Allocate allocate, ReadSome read_some, NoMemory no_memory) {
    size_t capacity = 1 << 16;
    if (known_size) {
        if (*known_size > limit) return Error{too_large};
        // One more, to see the end in the same pass.
        capacity = static_cast<size_t>(*known_size) + 1;
    }
    FileBytes read{allocate(capacity), 0};
    if (!read.data) return no_memory();
    for (;;) {
        if (read.size == capacity) {
            // A stream, or a file that grew since its size was taken.
            if (capacity > limit) return Error{too_large};
            const size_t larger = capacity > limit / 2 ? limit + 1 : capacity * 2;
            auto grown = allocate(larger);
            if (!grown) return no_memory();
            std::memcpy(grown.get(), read.data.get(), read.size);
            read.data = std::move(grown);
            capacity = larger;
        }
        const Expected<size_t> got = read_some(read.data.get() + read.size, capacity - read.size);
        if (!got) return Error{got.error()};
        if (*got == 0) break;
        read.size += *got;
    }
    if (read.size > limit) return Error{too_large};
    return read;
}

}  // namespace common
