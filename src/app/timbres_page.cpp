#include "app/timbres_page.hpp"

#include "app/app.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "library/timbre_rows.hpp"
#include "params/display.hpp"
#include "sysex/m50.hpp"

namespace app {

namespace {

using library::TimbreFields, library::TimbreRow;

constexpr int kKeys = 128;
constexpr int kVelocities = 127;  // 1 … 127

struct Column {
    const char* name;
    float width;  // points; 0 stretches
};
constexpr Column kColumns[] = {
    {"#", 20},        {"Status", 62}, {"Bank", 50},   {"No.", 44},      {"Plays", 170},  {"Ch", 50},
    {"Volume", 46},   {"Pan", 54},    {"Transpose", 46}, {"Key bottom", 48}, {"Key top", 48}, {"Zones", 0},
    {"Vel bottom", 40}, {"Vel top", 40},
};
constexpr int kZonesColumn = 11;

bool black_key(int key) {
    switch (key % 12) {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

// The keyboard across the zones column, one equal step a key so that every bar below lines
// up with its keys; each C is marked.
void keyboard_strip(ImVec2 min, float width, float height) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float step = width / kKeys;
    draw->AddRectFilled(min, ImVec2(min.x + width, min.y + height), colour::text_bright);
    for (int key = 0; key < kKeys; key++) {
        const float x = min.x + key * step;
        if (black_key(key)) draw->AddRectFilled(ImVec2(x, min.y), ImVec2(x + step, min.y + height * 0.6f), colour::panel_dark);
        if (key % 12 == 0) draw->AddLine(ImVec2(x, min.y), ImVec2(x, min.y + height), colour::text_faint, 1.0f);
    }
    draw->AddRect(min, ImVec2(min.x + width, min.y + height), colour::border);
    ui::record_rect(ui::Kind::Label, "##keyboard", "", min, ImVec2(min.x + width, min.y + height),
                    ImGui::IsMouseHoveringRect(min, ImVec2(min.x + width, min.y + height)));
}

// A zone as a bar over the steps it covers, its bottom and top included, on a scale of `count`
// steps from `first`. Stored values beyond the scale (a damaged or hand-made Combination) cover
// no step there, so the bar keeps to the keyboard; a zone covering none draws no bar.
void zone_bar(std::string_view label, std::string_view text, float left, float width, float top, float height,
              int64_t bottom, int64_t highest, int first, int count, ImU32 colour) {
    const int64_t from = std::max<int64_t>(bottom, first);
    const int64_t to = std::min<int64_t>(highest, first + count - 1);
    if (from > to) return;
    const float step = width / count;
    const ImVec2 min(left + (from - first) * step, top);
    const ImVec2 max(left + (to - first + 1) * step, top + height);
    ImGui::GetWindowDrawList()->AddRectFilled(min, max, colour, px(2));
    ui::record_rect(ui::Kind::Row, label, text, min, max, ImGui::IsMouseHoveringRect(min, max));
}

void zones_cell(size_t timbre, const TimbreRow& row, const TimbreFields& fields) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = ImGui::GetFrameHeight();
    ImGui::Dummy(ImVec2(width, height));
    const std::string keys =
        fields.key_bottom->format(row.key_bottom) + " \u2026 " + fields.key_top->format(row.key_top);
    const std::string velocities =
        fields.velocity_bottom->format(row.velocity_bottom) + " \u2026 " + fields.velocity_top->format(row.velocity_top);
    ui::tooltip("Keys " + keys + (row.key_bottom > row.key_top ? " (no key)" : "") + "\nVelocities " + velocities +
                (row.velocity_bottom > row.velocity_top ? " (no velocity)" : ""));
    const std::string number = std::to_string(timbre + 1);
    const ImU32 key_colour = row.off ? colour::border : colour::accent;
    const ImU32 velocity_colour = row.off ? colour::border : colour::u32(layout::palette::osc2);
    // The key zone takes the row's upper two thirds, the velocity zone a thin bar below it.
    zone_bar("##key zone " + number, keys, pos.x, width, pos.y + height * 0.1f, height * 0.5f, row.key_bottom,
             row.key_top, 0, kKeys, key_colour);
    zone_bar("##velocity zone " + number, velocities, pos.x, width, pos.y + height * 0.7f, height * 0.2f,
             row.velocity_bottom, row.velocity_top, 1, kVelocities, velocity_colour);
}

void header_row() {
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); c++) {
        ImGui::TableSetColumnIndex(c);
        if (c != kZonesColumn) {
            ImGui::TableHeader(kColumns[c].name);
            continue;
        }
        keyboard_strip(ImGui::GetCursorScreenPos(), ImGui::GetContentRegionAvail().x, ImGui::GetFrameHeight());
        ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, ImGui::GetFrameHeight()));
    }
}

void timbre_row(size_t timbre, const TimbreRow& row, std::span<uint8_t> combi, std::vector<FieldEdit>& edits) {
    const TimbreFields& f = library::timbre_fields(timbre);
    const std::string title = "Timbre " + std::to_string(timbre + 1);
    ImGui::PushID(static_cast<int>(timbre));
    ImGui::TableNextRow();
    const auto cell = [&](int column, const params::Field& field, const char* label) {
        ImGui::TableSetColumnIndex(column);
        cell_widget(field, title, label, ImGui::GetContentRegionAvail().x, combi, edits);
    };
    ImGui::TableSetColumnIndex(0);
    ImGui::AlignTextToFramePadding();
    ui::label(std::to_string(timbre + 1), colour::text_muted);
    cell(1, *f.status, "Status");
    cell(2, *f.bank, "Program Bank");
    cell(3, *f.number, "Program No.");
    ImGui::TableSetColumnIndex(4);
    ImGui::AlignTextToFramePadding();
    // No fault of the Combination's: the library has yet to read the Program it names.
    const bool not_read = row.plays.what == library::Plays::What::EmptySlot;
    const std::string hover =
        not_read && row.plays.slot
            ? "Not read yet: the library holds no Program for " + sysex::Slot::at(*row.plays.slot).name() +
                  ". Get its bank from the M50, or open a file that holds it."
            : std::string();
    ui::label(row.program, row.off ? colour::text_faint : not_read ? colour::text_muted : colour::text_bright, nullptr,
              hover);
    ui::name_last("##plays " + std::to_string(timbre + 1));
    cell(5, *f.channel, "MIDI Channel");
    cell(6, *f.volume, "Volume");
    cell(7, *f.pan, "Pan");
    cell(8, *f.transpose, "Transpose");
    cell(9, *f.key_bottom, "Key Zone Bottom");
    cell(10, *f.key_top, "Key Zone Top");
    ImGui::TableSetColumnIndex(kZonesColumn);
    zones_cell(timbre, row, f);
    cell(12, *f.velocity_bottom, "Velocity Zone Bottom");
    cell(13, *f.velocity_top, "Velocity Zone Top");
    ImGui::PopID();
}

}  // namespace

void timbres_table(std::span<uint8_t> combi, const library::Library& library, std::vector<FieldEdit>& edits) {
    const std::array<TimbreRow, library::kTimbres> rows = library::timbre_rows(combi, library);
    constexpr ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                      ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_PadOuterX;
    if (!ImGui::BeginTable("##timbres", static_cast<int>(std::size(kColumns)), flags)) return;
    for (const Column& column : kColumns)
        if (column.width > 0) ImGui::TableSetupColumn(column.name, ImGuiTableColumnFlags_WidthFixed, px(column.width));
        else ImGui::TableSetupColumn(column.name, ImGuiTableColumnFlags_WidthStretch, 1.0f);
    header_row();
    for (size_t t = 0; t < library::kTimbres; t++) timbre_row(t, rows[t], combi, edits);
    ImGui::EndTable();
}

void App::timbres_page(std::vector<uint8_t>& data, std::vector<FieldEdit>& edits) {
    timbres_table(data, model.library(), edits);
}

}  // namespace app
