// Opening .syx and .M50all files into the library, saving Programs as .syx files.
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/app.hpp"
#include "app/files.hpp"
#include "app/regular_file.hpp"
#include "common/io_error.hpp"

namespace app {

namespace {

const FileFilter kSaveFilter{"SysEx", {"syx"}};

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string error_text(int error) { return common::io_error_text(error); }

}  // namespace

common::Expected<bool> replace_file(const std::filesystem::path& target,
                                    const std::vector<uint8_t>& bytes) {
    // Write beside the target and rename over it, so a failure never leaves a
    // half-written file where the user's old one was.
    std::filesystem::path destination = target;
    std::error_code ignored;
    if (std::filesystem::is_symlink(target, ignored)) {
        std::filesystem::path resolved = std::filesystem::canonical(target, ignored);
        if (!ignored) destination = resolved;
    }
    std::filesystem::path folder = destination.parent_path();
    if (folder.empty()) folder = ".";
    // Created with 0666 so that the kernel applies the creation mask, as for any new file.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = (folder / ("." + destination.filename().string() + "." + std::to_string(::getpid()) + "." +
                               std::to_string(attempt)))
                        .string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return common::Error{error_text(errno)};

    auto fail = [&](int error) -> common::Expected<bool> {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return common::Error{error_text(error)};
    };
    struct stat old {};
    if (::stat(destination.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(errno);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temporary.c_str(), destination.c_str()) != 0) return fail(errno);
    return true;
}

void App::open_file(const std::filesystem::path& path) {
    if (auto refused = refuse_unless_regular(path)) {
        set_status(*refused, StatusKind::Error);
        return;
    }
    common::Expected<library::ImportSummary> summary = library.load_file(path);
    if (!summary) {
        set_status(summary.error(), StatusKind::Error);
        return;
    }
    if (summary->edit_buffer) edit_buffer = std::move(summary->edit_buffer);
    set_status(library::display_name(path) + ": " + std::to_string(summary->stored) + " Programs",
               StatusKind::Success);
    if (selection.is_stored()) return;
    for (size_t index = 0; index < library::kSlots; ++index) {
        const size_t bank = index / library::kPerBank, number = index % library::kPerBank;
        if (library.at(bank, number)) {
            selection = Selection::stored(static_cast<uint8_t>(bank), static_cast<uint8_t>(number));
            shown_bank = static_cast<uint8_t>(bank);
            return;
        }
    }
}

void App::save_file(bool whole_bank) {
    std::vector<sysex::Bytes> messages;
    std::string preset;
    if (whole_bank) {
        messages = library.messages(channel, shown_bank);
        preset = "M50 Bank " + std::string(1, static_cast<char>('A' + shown_bank)) + ".syx";
    } else {
        const library::Program* program = selected_program();
        if (!program) return;
        sysex::Dump dump;
        dump.data = program->data;
        dump.stored = selection.is_stored();
        dump.bank = selection.bank;
        dump.number = selection.number;
        dump.kind = sysex::kProgramKind;
        dump.extra = program->extra;
        messages.push_back(dump.to_message(channel));
        preset = trimmed(program->name()) + ".syx";
    }
    if (messages.empty()) {
        set_status("Nothing to save in this bank.", StatusKind::Error);
        return;
    }
    if (!dialogs.save) return;
    auto chosen = dialogs.save(kSaveFilter, preset);
    if (!chosen) {
        set_status(chosen.error(), StatusKind::Error);
        return;
    }
    if (!*chosen) return;

    std::vector<uint8_t> bytes;
    for (const sysex::Bytes& message : messages) bytes.insert(bytes.end(), message.begin(), message.end());
    common::Expected<bool> written = replace_file(**chosen, bytes);
    if (!written) {
        set_status("Could not save: " + written.error(), StatusKind::Error);
        return;
    }
    const size_t n = messages.size();
    set_status("Saved " + std::to_string(n) + " message" + (n == 1 ? "" : "s") + " to " +
                   (*chosen)->string(),
               StatusKind::Success);
}

}  // namespace app
