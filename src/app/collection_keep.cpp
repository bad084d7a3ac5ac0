// Hearing and keeping sounds of the collection: "Audition" sends the sound shown to the
// M50's edit buffer (never stored), and a sound is copied into a slot of the program list
// by "Copy to slot…" or by dragging it onto a row, one step each.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/collection_view.hpp"
#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"

namespace app {

namespace {

// A drag of a sound: its id in the collection.
constexpr const char* kSoundPayload = "patchwell-sound";

constexpr char kCopyToSlot[] = "Copy to slot\u2026";

bool dragging_a_sound() {
    const ImGuiPayload* payload = ImGui::GetDragDropPayload();
    return payload && payload->IsDataType(kSoundPayload);
}

}  // namespace

void App::audition(const library::Program& sound) {
    if (collection_view && collection_view->audition && model.connection())
        run(model::request::Hear{sound.data, sound.extra});
}

void App::keep_controls() {
    CollectionView& view = *collection_view;
    if (ui::checkbox("Audition", view.audition,
                     "Each sound chosen goes to the M50's edit buffer, so you hear it as you step through the "
                     "list. Nothing is stored on the M50 until you write.") &&
        collection_program())
        audition(*collection_program());
    ImGui::SameLine();
    if (ui::button(kCopyToSlot, collection_program() != nullptr, "Put the sound into a slot of the program list."))
        open_copy_to_slot();
}

void App::sound_row_actions(int64_t id, const std::string& name) {
    // The name by the pointer is drawn by banks_tab_takes_sounds, also once this row is gone.
    if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceNoPreviewTooltip)) {
        // The sound dragged is the one shown: its data is what lands in the slot.
        choose_sound(id);
        collection_view->dragged = name;
        ImGui::SetDragDropPayload(kSoundPayload, &id, sizeof id);
        ImGui::EndDragDropSource();
    }
    if (ImGui::BeginPopupContextItem("##sound_menu")) {
        choose_sound(id);
        const std::string entry = std::string(kCopyToSlot) + "##menu";
        if (ImGui::MenuItem(entry.c_str())) open_copy_to_slot();
        ui::record(ui::Kind::Entry, entry, kCopyToSlot);
        ImGui::EndPopup();
    }
}

void App::open_copy_to_slot() {
    CollectionView& view = *collection_view;
    view.copy_to = CollectionView::CopyTo{true, 0, 0};
    if (model.selection().is_stored()) {
        view.copy_to.bank = model.selection().bank;
        view.copy_to.number = model.selection().number;
    }
}

void App::copy_to_slot_dialog() {
    CollectionView& view = *collection_view;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.4f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    bool open = true;
    const bool shown = ImGui::Begin("Copy to slot###copy_to_slot", &open,
                                    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_NoSavedSettings);
    if (shown) {
        const library::Program* sound = view.shown ? &*view.shown : nullptr;
        ui::label(sound ? "Copy \u201C" + sound->name() + "\u201D to:" : std::string("Reading the sound\u2026"),
                  colour::text_muted);
        std::vector<std::string> banks;
        for (size_t bank = 0; bank < sysex::kBanks; ++bank)
            banks.push_back(std::string("Bank ") + sysex::bank_letter(bank));
        const int picked = ui::combo("##copy_bank", banks[view.copy_to.bank], px(80), banks, view.copy_to.bank, {},
                                     ImGuiComboFlags_NoArrowButton);
        if (picked >= 0) view.copy_to.bank = static_cast<uint8_t>(picked);
        ImGui::SameLine();
        int number = view.copy_to.number;
        ImGui::SetNextItemWidth(px(60));
        if (ImGui::DragInt("##copy_number", &number, 0.25f, 0, 127, "%03d", ImGuiSliderFlags_AlwaysClamp))
            view.copy_to.number = static_cast<uint8_t>(std::clamp(number, 0, 127));
        char shown_number[8];
        std::snprintf(shown_number, sizeof shown_number, "%03d", view.copy_to.number);
        ui::record(ui::Kind::TextField, "##copy_number", shown_number);

        const sysex::Slot slot{view.copy_to.bank, view.copy_to.number};
        const library::Program* there = model.program_at(slot.index());
        ui::label(there ? "It takes the place of \u201C" + there->name() + "\u201D; Undo brings that back."
                        : std::string("The slot is empty."),
                  colour::text_muted, fonts.small);
        if (ui::button("Copy", sound != nullptr)) {
            ask(model::request::Place{*sound, slot.index()});
            // Back on Banks, the list shows the slot the sound went to.
            if (program_search.empty()) shown_bank = slot.bank;
            open = false;
        }
        ImGui::SameLine();
        if (ui::button("Cancel")) open = false;
    }
    ImGui::End();
    view.copy_to.open = open;
}

void App::accept_sound_drop(size_t slot) {
    const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kSoundPayload);
    if (!payload) return;
    int64_t id = 0;
    std::memcpy(&id, payload->Data, sizeof id);
    CollectionView& view = *collection_view;
    if (view.selected == id && view.shown)
        ask(model::request::Place{*view.shown, slot});
    else
        set_status("The sound was still being read: drop it again.", StatusKind::Error);
}

void App::banks_tab_takes_sounds() {
    if (!dragging_a_sound()) return;
    // A sound held over the Banks heading opens the program list, to be dropped on a slot.
    if (ImGui::BeginDragDropTarget()) {
        collection_view->tab_open = false;
        ImGui::EndDragDropTarget();
    }
    ui::show_tooltip(collection_view->dragged);
}

float App::banks_beside_width(float side) const {
    // The narrowest the editor may be: the smallest window less the side panel as it first opens.
    constexpr float kNarrowestEditor = 1100 - 270;
    constexpr float kListWidth = 250;
    const float width = ImGui::GetIO().DisplaySize.x;
    if (!collection_view || !collection_view->tab_open || width - side - px(kListWidth) < px(kNarrowestEditor))
        return 0;
    return px(kListWidth);
}

}  // namespace app
