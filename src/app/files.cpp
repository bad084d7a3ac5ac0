// Opening .syx and .M50all files into the library, saving Programs as .syx files.
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/files.hpp"
#include "model/arrange.hpp"
#include "sysex/device.hpp"

namespace app {

namespace {

const FileFilter kSaveFilter{"SysEx", {"syx"}};

}  // namespace

void App::open_file(const std::filesystem::path& path) {
    const Selection before = model.selection();
    run(model::request::OpenFile{path});  // the collection takes the file when it opened
    if (model.selection() != before && model.selection().is_stored()) shown_bank = model.selection().bank;
}

void App::save_file(bool whole_bank) {
    if (!whole_bank) {
        const library::Program* program = model.selected_program();
        if (!program) return;
        const sysex::Bytes message =
            model.selection().is_stored()
                ? sysex::program_dump(model.channel(), {model.selection().bank, model.selection().number},
                                      program->data, program->extra)
                : sysex::edit_buffer_dump(model.channel(), program->data, program->extra);
        save_messages({message}, model::preset_file_name(demo_named(program->name()), ".syx"),
                      {model::slot_of(model.selection())});
        return;
    }
    std::vector<size_t> slots;
    for (size_t number = 0; number < sysex::kPerBank; ++number)
        slots.push_back(sysex::Slot::index_of(shown_bank, number));
    save_messages(model.library().messages(model.channel(), shown_bank),
                  (demo_connected() ? "Demo Bank " : "M50 Bank ") + std::string(1, sysex::bank_letter(shown_bank)) +
                      ".syx",
                  slots);
}

bool App::save_everything() {
    std::vector<size_t> slots(sysex::kSlots);
    for (size_t slot = 0; slot < slots.size(); ++slot) slots[slot] = slot;
    return save_messages(model.library().messages(model.channel(), std::nullopt),
                         demo_connected() ? "Demo Programs.syx" : "M50 Programs.syx", slots);
}

bool App::save_messages(const std::vector<sysex::Bytes>& messages, const std::string& preset,
                        const std::vector<size_t>& slots) {
    if (messages.empty()) {
        set_status("Nothing to save in this bank.", StatusKind::Error);
        return false;
    }
    if (!dialogs.save) return false;
    auto chosen = dialogs.save(kSaveFilter, preset);
    if (!chosen) {
        set_status(chosen.error(), StatusKind::Error);
        return false;
    }
    if (!*chosen) return false;

    std::vector<uint8_t> bytes;
    for (const sysex::Bytes& message : messages) bytes.insert(bytes.end(), message.begin(), message.end());
    common::Expected<bool> written = replace_file(**chosen, bytes);
    if (!written) {
        set_status("Could not save: " + written.error(), StatusKind::Error);
        return false;
    }
    collect_file(**chosen);
    run(model::request::MarkSaved{slots});
    // The Programs saved, whatever else the file keeps; the edit buffer is one too.
    size_t programs = 0;
    for (size_t slot : slots) programs += model.program_at(slot) != nullptr;
    set_status("Saved " + model::programs_text(programs) + " to " + (*chosen)->string(), StatusKind::Success);
    return true;
}

}  // namespace app
