// The toolbar's file and device buttons, and the connection bar.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/demo.hpp"
#include "app/shortcuts.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "sysex/device.hpp"

namespace app {

namespace {

// Lays the toolbar's items out left to right and starts a new row where the next one
// would pass the window's right edge, so that no button is pushed off the window. Groups
// are parted by a line, left out where a group starts a row.
class ToolbarRow {
public:
    // Call before drawing an item `width` wide.
    void place(float width) {
        const ImGuiStyle& style = ImGui::GetStyle();
        if (!first_) {
            const float separator = group_start_ ? style.ItemSpacing.x * 2 + 1.0f : 0.0f;
            const float after = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + style.ItemSpacing.x;
            if (after + separator + width <= ImGui::GetWindowContentRegionMax().x) {
                ImGui::SameLine();
                if (group_start_) {
                    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
                    ImGui::SameLine();
                }
            }
        }
        first_ = false;
        group_start_ = false;
    }
    void next_group() { group_start_ = true; }

private:
    bool first_ = true;
    bool group_start_ = false;
};

constexpr char kFollowLabel[] = "Combinations follow";

float button_width(std::string_view label) {
    return ImGui::CalcTextSize(label.data(), label.data() + label.size(), true).x + ImGui::GetStyle().FramePadding.x * 2;
}

// The widest of the texts a button shows in turn ("Get A000" … "Get bank E"), so that
// the buttons after it keep their places whichever it shows.
float widest_button(const std::vector<std::string>& labels) {
    float widest = 0;
    for (const std::string& label : labels) widest = std::max(widest, button_width(label));
    return widest;
}

std::vector<std::string> per_bank(std::string_view before, std::string_view after) {
    std::vector<std::string> labels;
    for (size_t bank = 0; bank < sysex::kBanks; ++bank)
        labels.push_back(std::string(before) + sysex::bank_letter(bank) + std::string(after));
    return labels;
}

// "Automatic", then every port name.
std::vector<std::string> port_entries(const std::vector<std::string>& ports) {
    std::vector<std::string> entries{"Automatic"};
    entries.insert(entries.end(), ports.begin(), ports.end());
    return entries;
}

// Draws one port box; true when the user picked an entry that changed the choice.
bool port_box(const char* id, const char* word, std::string& choice,
              const std::vector<std::string>& ports) {
    const std::vector<std::string> entries = port_entries(ports);
    int current = 0;
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i] == choice) current = static_cast<int>(i);
    const std::string preview = std::string(word) + ": " + (choice.empty() ? "auto" : choice);
    // The box is narrower than most port names: its hover text shows the whole one.
    const std::string whole = std::string(word) + ": " + (choice.empty() ? "Automatic" : choice);
    const int picked = ui::combo(id, preview, px(150), entries, current, whole);
    if (picked < 0) return false;
    std::string chosen = picked == 0 ? std::string() : entries[picked];
    if (chosen == choice) return false;
    choice = std::move(chosen);
    return true;
}

}  // namespace

// A toolbar button for an action: enabled by its rules, its hover text naming its shortcut.
void App::action_button(const std::string& label, Action action, std::string_view hover_text, bool accent,
                        float width) {
    const std::string hover = with_shortcut(hover_text, action);
    const ImVec2 size(width, 0);
    const bool clicked = accent ? ui::button(label.c_str(), ui::accent_look(), can(action), hover, size)
                                : ui::button(label.c_str(), can(action), hover, size);
    if (clicked) perform(action);
}

void App::toolbar() {
    // Every button keeps its place whatever is selected: one that does not apply is disabled.
    ToolbarRow row;
    const auto button = [&](const std::string& label, Action action, std::string_view hover_text,
                            bool accent = false, float width = 0) {
        row.place(width > 0 ? width : button_width(label));
        action_button(label, action, hover_text, accent, width);
    };
    const std::string bank(1, sysex::bank_letter(shown_bank));
    button("Open…", Action::Open, ".syx files, or an .M50all file from Korg's old editor");
    row.place(px(120));
    recent_list();
    button("Save Program…", Action::SaveProgram, {});
    button("Save bank " + bank + "…", Action::SaveBank, {}, false, widest_button(per_bank("Save bank ", "…")));
    button("Save all…", Action::SaveAll,
           "Every Program and Combination in one file, with the Global and other objects opened files brought.");
    button("Export with Programs…", Action::ExportWithPrograms,
           "The chosen Combinations with every Program they play, in one file, to load into another M50 or set.");
    button("Add to this set…", Action::AddToSet,
           "A file's Combinations and the Programs they play into empty slots, the Combinations re-pointed; "
           "a Program whose sound the set already has is not copied again.");

    row.next_group();
    button("Undo", Action::Undo, can(Action::Undo) ? model.undo_text() : "Nothing to undo.");
    button("Redo", Action::Redo, can(Action::Redo) ? model.redo_text() : "Nothing to redo.");
    button("Compare…", Action::Compare,
           "Compare this Program with another slot, the edit buffer, or itself as it was read.");
    bool follow_shown = model.follow();
    row.place(ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(kFollowLabel).x);
    if (ui::checkbox(kFollowLabel, follow_shown,
                     "Combinations follow moved Programs: moving, swapping, cutting and pasting or dropping "
                     "Programs re-points every Combination that plays them, and every Program whose drum "
                     "track plays them, in the same step of Undo."))
        ask(model::request::SetFollow{follow_shown});

    row.next_group();
    const bool stored = model.selection().is_stored();
    // Ctrl+G gets the edit buffer while it is selected, so that button names it then.
    const std::string kind(shown_object().name), kinds(shown_object().plural);
    button("Get edit buffer", stored ? Action::GetEditBuffer : Action::GetSelected,
           "Read the " + kind + " the M50 has open now.");
    std::vector<std::string> get_slot = per_bank("Get ", "000");
    get_slot.push_back("Get slot");
    button(stored ? "Get " + sysex::slot_name(model.selection().bank, model.selection().number) : "Get slot",
           stored ? Action::GetSelected : Action::GetSlot,
           stored ? "Read this stored " + std::string(model::edited_kind(model.selection().object).name) +
                        " from the M50."
                  : "Choose a slot in Banks to read it from the M50.",
           false, widest_button(get_slot));
    button("Get bank " + bank, Action::GetBank, "Read all 128 " + kinds + " of this bank, one at a time.", false,
           widest_button(per_bank("Get bank ", "")));
    button("Back up the M50\u2026", Action::BackUp,
           "Read everything the M50 keeps into one file in the backups folder. "
           "The Programs shown here stay as they are.");

    row.next_group();
    button("Send to M50", Action::Send,
           "Load this Program into the M50's edit buffer to play it. Nothing stored is overwritten.", true);
    bool live_shown = model.live();
    row.place(ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize("Live").x);
    if (ui::checkbox("Live", live_shown, "Send every change to the M50's edit buffer as you make it."))
        ask(model::request::SetLive{live_shown});
    button("Write…", Action::Write, "Store this Program in the M50's memory. Not yet tested on hardware.");
}

void App::connection_bar() {
    const ImGuiStyle& style = ImGui::GetStyle();
    // "Reconnect" while connected; the bar keeps the wider one's room either way.
    const char* connect_label = model.connection() ? "Reconnect" : "Connect";
    const float connect_width = ImGui::CalcTextSize("Reconnect").x + style.FramePadding.x * 2;
    const bool demo = demo_connected();
    const float demo_width = demo ? ImGui::CalcTextSize(kDemoConnected).x + style.ItemSpacing.x : 0.0f;
    const float width = demo_width + px(150 + 150 + 56) + connect_width + px(10) + style.ItemSpacing.x * 4;
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - width));
    const float top = ImGui::GetCursorPosY();
    if (demo) {
        ImGui::SetCursorPosY(top + (ImGui::GetFrameHeight() - ImGui::GetFontSize()) * 0.5f);
        ui::label(kDemoConnected, colour::accent, nullptr,
                  "A virtual M50 inside Patchwell, for trying it out. Nothing it holds is on an instrument.");
        ui::name_last("demo notice");
        ImGui::SameLine();
        ImGui::SetCursorPosY(top);
    }

    // Laid out left to right here; the order on screen is In, Out, channel, Connect, dot.
    bool changed = port_box("##In", "In", input_choice, input_ports);
    ImGui::SameLine();
    changed = port_box("##Out", "Out", output_choice, output_ports) || changed;
    ImGui::SameLine();

    std::vector<std::string> channels;
    for (int ch = 1; ch <= 16; ++ch) channels.push_back("Ch " + std::to_string(ch));
    const int picked = ui::combo("##ch", "Ch " + std::to_string(model.channel() + 1), px(56), channels,
                                 model.channel() < 16 ? model.channel() : -1,
                                 "The M50's global MIDI channel (Global > MIDI).",
                                 ImGuiComboFlags_NoArrowButton);
    if (picked >= 0) ask(model::request::SetChannel{static_cast<uint8_t>(picked)});
    ImGui::SameLine();

    if (ui::button(connect_label)) {
        if (list_ports) {
            midi::PortNames names = list_ports();
            input_ports = std::move(names.inputs);
            output_ports = std::move(names.outputs);
        }
        connect();
    }
    ImGui::SameLine();

    const float dot = px(10);
    ImGui::SetCursorPosY(top + (ImGui::GetFrameHeight() - dot) * 0.5f);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(dot, dot));
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(min.x + dot / 2, min.y + dot / 2), dot / 2,
                                                model.connection() ? colour::success : colour::text_faint);
    ui::record(ui::Kind::Label, "status dot", model.connection() ? "connected" : "not connected", true, {},
               model.connection() ? colour::success : colour::text_faint);

    if (changed) connect();
}

}  // namespace app
