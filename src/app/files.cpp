// Opening .syx and .M50all files into the library, saving Programs as .syx files.
#include <string>
#include <vector>

#include <imgui.h>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/files.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "collection/add_to_set.hpp"
#include "library/with_programs.hpp"
#include "model/arrange.hpp"
#include "sysex/device.hpp"

namespace app {

namespace {

const FileFilter kSaveFilter{"SysEx", {"syx"}};

// The dump of the object in the slot, as the M50 sends it: stored, or of an edit buffer;
// with the unused bits it came with, as Save all writes it.
sysex::Bytes dump_of(const model::Model& model, size_t slot) {
    const library::Program& object = *model.program_at(slot);
    const sysex::ObjectKind& kind = model::kind_of(slot);
    sysex::Bytes message;
    if (model::is_edit_buffer(slot)) {
        message = sysex::Dump{object.data, false, 0, 0, kind.kind, object.extra}.to_message(model.channel());
    } else {
        const sysex::Slot place = model::place_of(slot);
        message = sysex::Dump::stored_at({kind.kind, place.bank, place.number}, object.data, object.extra)
                      .to_message(model.channel());
    }
    library::put_unused_bits(message, object.data.size(), object.unused_bits);
    return message;
}

}  // namespace

void App::open_file(const std::filesystem::path& path) {
    const Selection before = model.selection();
    run(model::request::OpenFile{path});  // the collection takes the file when it opened
    if (model.selection() != before) list_selection();
}

void App::save_file(bool whole_bank) {
    if (!whole_bank) {
        const library::Program* program = model.selected_program();
        if (!program) return;
        // A sound of the collection shown in place of the selection is saved as the edit buffer.
        const size_t slot = model::slot_of(model.selection());
        const sysex::Bytes message = collection_program() || !model.program_at(slot)
                                         ? sysex::edit_buffer_dump(model.channel(), program->data, program->extra)
                                         : dump_of(model, slot);
        save_messages({message}, model::preset_file_name(demo_named(program->name()), ".syx"), {slot});
        return;
    }
    const sysex::ObjectKind& kind = shown_object();
    std::vector<size_t> slots;
    std::vector<sysex::Bytes> messages;
    for (size_t number = 0; number < kind.per_bank; ++number) {
        slots.push_back(model::slot_at(kind, shown_bank, number));
        if (model.program_at(slots.back())) messages.push_back(dump_of(model, slots.back()));
    }
    const std::string of = kind.kind == sysex::kProgramKind ? "" : std::string(kind.plural) + " ";
    save_messages(messages,
                  (demo_connected() ? "Demo " : "M50 ") + of + "Bank " + std::string(1, sysex::bank_letter(shown_bank)) +
                      ".syx",
                  slots);
}

bool App::save_everything() {
    // Every stored slot of both kinds; the edit buffers are not part of the file.
    std::vector<size_t> slots;
    for (size_t slot = 0; slot < model::kSlotCount; ++slot)
        if (!model::is_edit_buffer(slot)) slots.push_back(slot);
    return save_messages(model.library().messages(model.channel(), std::nullopt),
                         demo_connected() ? "Demo Programs.syx" : "M50 Programs.syx", slots);
}

std::vector<size_t> App::chosen_combinations() const {
    std::vector<size_t> chosen;
    if (!shown_is_combination()) return chosen;
    for (size_t slot : model.selected_slots())
        if (model::kind_of(slot).kind == sysex::kCombinationObject.kind && model.program_at(slot))
            chosen.push_back(slot - model::kFirstCombinationSlot);
    return chosen;
}

void App::export_with_programs() {
    const std::vector<size_t> chosen = chosen_combinations();
    if (chosen.empty()) return;
    const library::Library exported = library::with_programs(model.library(), chosen);
    // Marked saved: the file holds each of these objects as the library holds it.
    std::vector<size_t> slots;
    for (size_t slot = 0; slot < exported.slots.size(); ++slot)
        if (exported.slots[slot]) slots.push_back(slot);
    const size_t programs = slots.size();
    for (size_t combination : chosen) slots.push_back(model::kFirstCombinationSlot + combination);
    const std::string first = model::place_name(model::kFirstCombinationSlot + chosen.front());
    const std::string preset = chosen.size() == 1 ? demo_named(model.program_at(slots.back())->name())
                                                  : first + " and " + std::to_string(chosen.size() - 1) + " more";
    if (!save_messages(exported.messages(model.channel(), std::nullopt),
                       model::preset_file_name(preset + " with Programs", ".syx"), slots))
        return;
    const std::string status = model.status();
    set_status("Exported " + model::objects_text(chosen.size(), model::kFirstCombinationSlot) + " with the " +
                   model::objects_text(programs, 0) + " " + (chosen.size() == 1 ? "it plays" : "they play") +
                   status.substr(status.find(" to ")),
               StatusKind::Success);
}

void App::add_to_set(const std::filesystem::path& path, bool anyway) {
    const std::string name = path.filename().string();
    library::Library file;
    if (const auto loaded = file.load_file(path); !loaded)
        return set_status(name + ": " + loaded.error(), StatusKind::Error);
    const auto plan = collection::plan_add(model.library(), file);
    if (!plan) return set_status("Nothing added from " + name + ": " + plan.error(), StatusKind::Error);
    // A Combination would play whatever the set holds where the file has nothing: asked first.
    if (!plan->missing.empty() && !anyway) {
        add_asked = AddAsk{path, collection::missing_text(*plan, name)};
        return set_status("Not added yet: " + add_asked->question, StatusKind::Neutral);
    }
    library::Library after = model.library();
    collection::add_to(after, file, *plan);
    // Only the slots the plan fills: each one step of Undo together.
    model::request::PlaceAll all;
    for (size_t slot = 0; slot < model::kSlotCount; ++slot) {
        if (model::is_edit_buffer(slot)) continue;
        const std::optional<library::Program>& placed =
            slot < model::kEditBufferSlot ? after.slots[slot] : after.combinations[slot - model::kFirstCombinationSlot];
        const library::Program* now = model.program_at(slot);
        if (!placed || (now && now->data == placed->data)) continue;
        all.slots.push_back(slot);
        all.programs.push_back(*placed);
    }
    if (all.slots.empty()) return set_status("Nothing to add from " + name + ".", StatusKind::Error);
    all.label = "Add " + model::slots_text(all.slots) + " from " + name;
    const std::string shared = collection::shared_text(*plan);
    run(all);
    set_status(all.label + (shared.empty() ? "" : "; " + shared) + ".", StatusKind::Success);
}

void App::add_to_set_dialog() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.4f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    bool open = true;
    if (ImGui::Begin("Add to this set", &open,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(420));
        ui::label(add_asked->question, colour::text_bright);
        ui::name_last("add missing");
        ImGui::PopTextWrapPos();
        ImGui::Dummy(ImVec2(0, px(8) - ImGui::GetStyle().ItemSpacing.y));
        const bool add = ui::button("Add anyway");
        ImGui::SameLine();
        const bool cancel = ui::button("Cancel", ui::accent_look()) ||
                            (ImGui::IsWindowFocused() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false));
        if (add) {
            const std::filesystem::path path = add_asked->path;
            add_asked.reset();
            add_to_set(path, true);
        } else if (cancel || !open) {
            set_status("Nothing added from " + add_asked->path.filename().string() + ".", StatusKind::Neutral);
            add_asked.reset();
        }
    }
    ImGui::End();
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
    // The Programs and Combinations saved, whatever else the file keeps; an edit buffer is one too.
    std::vector<size_t> held;
    for (size_t slot : slots)
        if (model.program_at(slot)) held.push_back(slot);
    set_status("Saved " + model::slots_text(held) + " to " + (*chosen)->string(), StatusKind::Success);
    return true;
}

}  // namespace app
