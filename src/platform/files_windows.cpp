// The file work on Windows: every call takes the path as UTF-16 (std::filesystem::path keeps
// it so; its narrow form is UTF-8), and errors are GetLastError numbers.
#include <windows.h>

#include <algorithm>
#include <optional>

#include "common/files.hpp"
#include "common/io_error.hpp"
#include "common/path_text.hpp"
#include "platform/read_whole.hpp"

namespace common {

namespace fs = std::filesystem;

namespace {

Error last_error() { return Error{io_error_text(static_cast<int>(::GetLastError()))}; }

// Closes the handle when it goes out of scope.
struct Handle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (open()) ::CloseHandle(handle);
    }
    bool open() const { return handle != INVALID_HANDLE_VALUE; }
    // Closes now, so that a failing close is seen; GetLastError holds its error.
    bool close() {
        const BOOL closed = ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        return closed != 0;
    }
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE open_for(const fs::path& path, DWORD access, DWORD disposition) {
    return ::CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool write_all(HANDLE file, std::span<const uint8_t> bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 30));
        DWORD n = 0;
        if (!::WriteFile(file, bytes.data() + written, chunk, &n, nullptr)) return false;
        written += n;
    }
    return true;
}

bool read_at(HANDLE file, uint8_t* into, size_t length, uint64_t offset) {
    size_t done = 0;
    while (done < length) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>((offset + done) & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(length - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file, into + done, chunk, &got, &at) || got == 0) return false;
        done += got;
    }
    return true;
}

// The size of a file on disk; nothing for a pipe, a console or a device.
std::optional<uint64_t> disk_file_size(HANDLE file) {
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
}

// Follows the target's symbolic links to the file they name, which need not exist yet.
Expected<fs::path> follow_links(const fs::path& target) {
    fs::path path = target;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        const fs::path link = fs::read_symlink(path, error);
        if (error) return Error{utf8_of(path) + ": " + error.message()};
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return Error{utf8_of(target) + ": too many levels of symbolic links."};
}

// A new file beside the target with a short name of its own.
HANDLE create_temporary(const fs::path& folder, fs::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / (".patchwell-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(attempt));
        const HANDLE file = open_for(temporary, GENERIC_WRITE, CREATE_NEW);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

struct Attempt {
    std::optional<Error> error;
    bool in_place_may_work = false;
};

// Writes beside the destination and puts the new file in its place in one step: ReplaceFileW
// keeps the old file's attributes and security; MoveFileExW makes a new name.
Attempt write_and_rename(const fs::path& destination, std::span<const uint8_t> bytes, bool existing) {
    fs::path temporary;
    Handle file{create_temporary(folder_of(destination), temporary)};
    if (!file.open()) return {last_error(), true};
    const auto fail = [&](bool in_place_may_work) {
        const Error error = last_error();
        ::DeleteFileW(temporary.c_str());
        return Attempt{error, in_place_may_work};
    };
    if (!write_all(file.handle, bytes) || !::FlushFileBuffers(file.handle)) return fail(false);
    if (!file.close()) return fail(false);
    const bool placed =
        (existing && ::ReplaceFileW(destination.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                    nullptr, nullptr)) ||
        ::MoveFileExW(temporary.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!placed) return fail(false);
    return {};
}

// Overwrites the existing file; on a failure it puts back the old bytes it could read.
Expected<bool> write_in_place(const fs::path& destination, std::span<const uint8_t> bytes) {
    auto previous = read_file(destination, SIZE_MAX, "");
    Handle file{open_for(destination, GENERIC_WRITE, OPEN_EXISTING)};
    if (!file.open()) return last_error();
    if (write_all(file.handle, bytes) && ::SetEndOfFile(file.handle) && ::FlushFileBuffers(file.handle) && file.close())
        return true;
    const Error error = last_error();
    if (previous && file.open() && ::SetFilePointer(file.handle, 0, nullptr, FILE_BEGIN) == 0 &&
        write_all(file.handle, previous->bytes()))
        ::SetEndOfFile(file.handle);
    return error;
}

// Memory for `length` bytes, committed before the read; nothing when there is none.
MappedBytes committed(size_t length) {
    void* memory = ::VirtualAlloc(nullptr, length, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    return MappedBytes(static_cast<uint8_t*>(memory), Mapping{memory ? length : 0});
}

// How many names the file has; 1 when it cannot be told.
DWORD link_count(const fs::path& path) {
    Handle file{open_for(path, 0, OPEN_EXISTING)};
    BY_HANDLE_FILE_INFORMATION facts{};
    if (!file.open() || !::GetFileInformationByHandle(file.handle, &facts)) return 1;
    return facts.nNumberOfLinks;
}

}  // namespace

void Mapping::operator()(uint8_t* memory) const {
    if (memory) ::VirtualFree(memory, 0, MEM_RELEASE);
}

std::optional<std::vector<std::vector<uint8_t>>> read_ranges(const fs::path& path, uint64_t size,
                                                             std::initializer_list<Range> ranges) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    Handle file{open_for(path, GENERIC_READ, OPEN_EXISTING)};
    if (!file.open() || disk_file_size(file.handle) != size) return std::nullopt;
    std::vector<std::vector<uint8_t>> pieces;
    for (const Range& range : ranges) {
        std::vector<uint8_t>& piece = pieces.emplace_back(range.length);
        if (!read_at(file.handle, piece.data(), range.length, range.offset)) return std::nullopt;
    }
    return pieces;
}

Expected<FileBytes> read_file(const fs::path& path, size_t limit, const std::string& too_large) {
    Handle file{open_for(path, GENERIC_READ, OPEN_EXISTING)};
    if (!file.open()) return last_error();
    const auto read_some = [&](uint8_t* into, size_t room) -> Expected<size_t> {
        DWORD got = 0;
        if (::ReadFile(file.handle, into, static_cast<DWORD>(std::min<size_t>(room, 1u << 30)), &got, nullptr))
            return static_cast<size_t>(got);
        if (::GetLastError() == ERROR_BROKEN_PIPE) return size_t{0};  // a pipe's writer is done
        return last_error();
    };
    return read_whole(disk_file_size(file.handle), limit, too_large, committed, read_some, last_error);
}

Expected<fs::path> writable_destination(const fs::path& target) {
    auto destination = follow_links(target);
    if (!destination) return destination;
    const fs::path& path = *destination;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Error{utf8_of(path) + " is a folder."};
        if (attributes & FILE_ATTRIBUTE_DEVICE) return Error{utf8_of(path) + " is a device."};
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return Error{utf8_of(path) + " cannot be written: " + io_error_text(ERROR_ACCESS_DENIED)};
        return destination;
    }
    const fs::path folder = folder_of(path);
    const DWORD folder_attributes = ::GetFileAttributesW(folder.c_str());
    if (folder_attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Error{"The folder " + utf8_of(folder) + " does not exist."};
        return Error{utf8_of(folder) + ": " + io_error_text(static_cast<int>(error))};
    }
    if (!(folder_attributes & FILE_ATTRIBUTE_DIRECTORY)) return Error{utf8_of(folder) + " is not a folder."};
    return destination;
}

Expected<bool> replace_file(const fs::path& target, std::span<const uint8_t> bytes) {
    const auto destination = writable_destination(target);
    if (!destination) return Error{destination.error()};
    const bool existing = ::GetFileAttributesW(destination->c_str()) != INVALID_FILE_ATTRIBUTES;
    // A file with more names than one keeps them only when written in place.
    if (existing && link_count(*destination) > 1) return write_in_place(*destination, bytes);
    const Attempt attempt = write_and_rename(*destination, bytes, existing);
    if (!attempt.error) return true;
    if (existing && attempt.in_place_may_work) return write_in_place(*destination, bytes);
    return *attempt.error;
}

Expected<bool> write_new_file(const fs::path& path, std::span<const uint8_t> bytes) {
    Handle file{open_for(path, GENERIC_WRITE, CREATE_NEW)};
    if (!file.open()) return last_error();
    if (write_all(file.handle, bytes) && ::FlushFileBuffers(file.handle) && file.close()) return true;
    const Error error = last_error();
    if (file.open()) file.close();
    ::DeleteFileW(path.c_str());
    return error;
}

int write_refusal(const fs::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : static_cast<int>(error);
    }
    // A folder's read-only attribute means nothing for its files on Windows.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    return attributes & FILE_ATTRIBUTE_READONLY ? ERROR_ACCESS_DENIED : 0;
}

bool means_disk_full(int error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

bool means_read_only_disk(int error) { return error == ERROR_WRITE_PROTECT; }

}  // namespace common
