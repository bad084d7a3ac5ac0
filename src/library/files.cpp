#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "common/io_error.hpp"
#include "common/utf8.hpp"
#include "library/library.hpp"

namespace library {

namespace {

// No M50 file comes near this; it keeps a device or an endless stream from eating memory.
constexpr size_t kLargestFile = 256 << 20;

common::Error io_error(int number) { return common::Error{common::io_error_text(number)}; }

// Reads straight into the vector, sized from the file's length up front, so the bytes
// are copied once; a stream that grows or a length that lies only costs more reads.
common::Expected<std::vector<uint8_t>> read_file(const std::filesystem::path& path, const std::string& name) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return io_error(errno);
    struct stat status {};
    size_t expected = 1 << 16;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) <= kLargestFile)
        expected = static_cast<size_t>(status.st_size) + 1;  // one more, to see the end in the same pass
    std::vector<uint8_t> bytes(expected);
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > kLargestFile) {
                ::close(fd);
                return common::Error{name + " is too large to be an M50 file."};
            }
            bytes.resize(std::min(bytes.size() * 2, kLargestFile + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int number = errno;
            ::close(fd);
            return io_error(number);
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

}  // namespace

std::string display_name(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return {};
    return common::valid_utf8(name.string());
}

common::Expected<ImportSummary> Library::load_file(const std::filesystem::path& path) {
    const std::string origin = display_name(path);
    auto bytes = read_file(path, origin);
    if (!bytes) return common::Error{bytes.error()};
    if (bytes->size() >= 4 && std::equal(bytes->begin(), bytes->begin() + 4, "tra ")) return absorb_m50all(*bytes, origin);
    ImportSummary summary = absorb_sysex(*bytes, origin);
    if (summary.stored == 0 && !summary.edit_buffer)
        return common::Error{"No M50 Programs found in " + origin + "."};
    return summary;
}

std::vector<sysex::Bytes> Library::messages(uint8_t channel, std::optional<uint8_t> bank) const {
    std::vector<sysex::Bytes> messages;
    const size_t first = bank ? *bank : 0;
    const size_t last = bank ? std::min<size_t>(*bank + 1, kBanks) : kBanks;
    for (size_t b = first; b < last; b++) {
        for (size_t number = 0; number < kPerBank; number++) {
            const Program* program = at(b, number);
            if (!program) continue;
            const sysex::Dump dump{program->data, true, static_cast<uint8_t>(b), static_cast<uint8_t>(number),
                                   sysex::kProgramKind, program->extra};
            messages.push_back(dump.to_message(channel));
        }
    }
    return messages;
}

}  // namespace library
