// Opening .syx and .M50all files into the library, saving Programs as .syx files.
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/files.hpp"
#include "app/regular_file.hpp"
#include "sysex/device.hpp"

namespace app {

namespace {

const FileFilter kSaveFilter{"SysEx", {"syx"}};

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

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
    collect_file(path);
    set_status(library::display_name(path) + ": " + std::to_string(summary->stored) + " Programs",
               StatusKind::Success);
    if (selection.is_stored()) return;
    for (size_t index = 0; index < sysex::kSlots; ++index) {
        const size_t bank = index / sysex::kPerBank, number = index % sysex::kPerBank;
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
        preset = (demo_connected() ? "Demo Bank " : "M50 Bank ") + std::string(1, sysex::bank_letter(shown_bank)) +
                 ".syx";
    } else {
        const library::Program* program = selected_program();
        if (!program) return;
        messages.push_back(selection.is_stored()
                               ? sysex::program_dump(channel, {selection.bank, selection.number}, program->data,
                                                     program->extra)
                               : sysex::edit_buffer_dump(channel, program->data, program->extra));
        preset = demo_named(trimmed(program->name())) + ".syx";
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
    collect_file(**chosen);
    const size_t n = messages.size();
    set_status("Saved " + std::to_string(n) + " message" + (n == 1 ? "" : "s") + " to " +
                   (*chosen)->string(),
               StatusKind::Success);
}

}  // namespace app
