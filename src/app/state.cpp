// The shared operations of the App.
#include "app/app.hpp"
#include "sysex/device.hpp"

namespace app {

namespace {

constexpr auto kLiveDelay = std::chrono::milliseconds(140);

}  // namespace

void App::connect() {
    midi::job::Connect job;
    if (!input_choice.empty()) job.input = input_choice;
    if (!output_choice.empty()) job.output = output_choice;
    send_job(std::move(job));
}

void App::send_job(midi::Job job) {
    // A worker that is gone drops the job; nothing to tell the user beyond its last event.
    jobs.push(std::move(job));
}

void App::set_status(std::string text, StatusKind kind) {
    status = std::move(text);
    status_kind = kind;
}

const library::Program* App::selected_program() const {
    if (const library::Program* shown = collection_program()) return shown;
    if (!selection.is_stored()) return edit_buffer ? &*edit_buffer : nullptr;
    if (selection.bank >= sysex::kBanks || selection.number >= sysex::kPerBank) return nullptr;
    return library.at(selection.bank, selection.number);
}

library::Program* App::current_program_mut() {
    if (collection_program()) return nullptr;
    if (!selection.is_stored()) return edit_buffer ? &*edit_buffer : nullptr;
    if (selection.bank >= sysex::kBanks || selection.number >= sysex::kPerBank) return nullptr;
    library::Program* program = library.at(selection.bank, selection.number);
    if (program) unedited.try_emplace({selection.bank, selection.number}, program->data);
    return program;
}

void App::revert_selected() {
    if (!selection.is_stored()) return;
    auto entry = unedited.find({selection.bank, selection.number});
    if (entry == unedited.end()) return;
    std::vector<uint8_t> bytes = std::move(entry->second);
    unedited.erase(entry);
    if (library::Program* program = library.at(selection.bank, selection.number)) {
        program->data = std::move(bytes);
        program->edited = false;
    }
}

void App::send_program() {
    const library::Program* program = selected_program();
    if (!program) return;
    send_job(midi::job::Send{30, {sysex::mode_change(channel, 2), sysex::edit_buffer_dump(channel, program->data, program->extra)}});
}

void App::write_program(uint8_t bank, uint8_t number) {
    const library::Program* program = selected_program();
    if (!program) return;
    send_job(midi::job::Send{60,
                             {sysex::mode_change(channel, 2), sysex::edit_buffer_dump(channel, program->data, program->extra),
                              sysex::write_request(channel, sysex::kProgramKind, bank, number)}});
    set_status("Writing to " + sysex::slot_name(bank, number) + "…", StatusKind::Neutral);
}

void App::schedule_live_send() {
    if (live && connection) live_due = now() + kLiveDelay;
}

}  // namespace app
