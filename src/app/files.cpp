// Opening .syx and .M50all files into the library, saving Programs as .syx files.
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/files.hpp"
#include "sysex/device.hpp"

namespace app {

namespace {

const FileFilter kSaveFilter{"SysEx", {"syx"}};

}  // namespace

void App::open_file(const std::filesystem::path& path) {
    const Selection before = selection;
    if (!model::Model::open_file(path)) return;
    collect_file(path);
    if (selection != before && selection.is_stored()) shown_bank = selection.bank;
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
        preset = model::preset_file_name(demo_named(program->name()), ".syx");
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
    std::vector<size_t> slots;
    if (!whole_bank) slots.push_back(model::slot_of(selection));
    for (size_t number = 0; whole_bank && number < sysex::kPerBank; ++number)
        slots.push_back(shown_bank * sysex::kPerBank + number);
    mark_saved(slots);
    const size_t n = messages.size();
    set_status("Saved " + std::to_string(n) + " message" + (n == 1 ? "" : "s") + " to " +
                   (*chosen)->string(),
               StatusKind::Success);
}

}  // namespace app
