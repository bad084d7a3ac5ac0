// The Collection tab's list: headings that sort it, a star that marks a favourite, and the
// keys that step through it and star the sound chosen.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "app/actions.hpp"
#include "app/app.hpp"
#include "app/collection_view.hpp"
#include "app/content_scale.hpp"
#include "app/shortcuts.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "collection/identity.hpp"

namespace app {

namespace {

struct Column {
    const char* heading;
    collection::Order order;
    float width;  // 0: takes the width left
};

constexpr Column kColumns[] = {
    {"Name", collection::Order::Name, 0},          {"Category", collection::Order::Category, 96},
    {"Sub category", collection::Order::SubCategory, 96},
    {"Last seen", collection::Order::Seen, 120},   {"Added", collection::Order::Added, 78},
    {"Places", collection::Order::Places, 58},
};
// The name keeps at least this much; a narrower panel scrolls the other columns into sight.
constexpr float kLeastNameWidth = 150;
constexpr float kStarWidth = 18;

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : " / ") + name;
    return text;
}

// The day a sound was added, as "2026-12-17" in local time.
std::string day_of(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// A five-pointed star in the accent colour: filled for a favourite, outlined for the others.
void draw_star(ImDrawList& draw, ImVec2 centre, float radius, bool filled) {
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
        const float angle = -IM_PI / 2 + static_cast<float>(i) * IM_PI / 5;
        const float r = i % 2 == 0 ? radius : radius * 0.45f;
        points[i] = ImVec2(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
    }
    // The star is whole as seen from its centre: a fan of triangles fills it.
    if (filled)
        for (int i = 0; i < 10; ++i) draw.AddTriangleFilled(centre, points[i], points[(i + 1) % 10], colour::accent);
    draw.AddPolyline(points, 10, colour::accent, ImDrawFlags_Closed, px(1.2f));
}

// The star as a button of its own; true when clicked.
bool star_button(const collection::Sound& sound, float height) {
    const ImVec2 size(px(18), height);
    const bool clicked = ImGui::InvisibleButton("##star", size);
    const ImVec2 min = ImGui::GetItemRectMin();
    const float radius = std::min(size.x, size.y) * 0.4f;
    draw_star(*ImGui::GetWindowDrawList(), ImVec2(min.x + size.x / 2, min.y + size.y / 2), radius, sound.favourite);
    const std::string hover =
        with_shortcut(sound.favourite ? "Favourite: click to unmark" : "Mark as favourite", Action::Favourite);
    const std::string name = sound.names.empty() ? std::string() : sound.names.front();
    ui::record_rect(ui::Kind::Button, "star:" + name, sound.favourite ? "\xE2\x98\x85" : "\xE2\x98\x86", min,
                    ImGui::GetItemRectMax(), ImGui::IsItemHovered(), colour::accent);
    ui::tooltip(hover);
    return clicked;
}

// A cell's text, whole on hover when the column cuts it off.
void cell(const std::string& text, const std::string& label) {
    ui::label(text, colour::text_muted, nullptr,
              ImGui::CalcTextSize(text.c_str()).x > ImGui::GetContentRegionAvail().x ? text : std::string());
    ui::name_last(label);
}

}  // namespace

std::string CollectionView::category_name(int64_t value) const {
    if (value >= 0 && static_cast<size_t>(value) < category_names.size()) return category_names[static_cast<size_t>(value)];
    return collection::category_name(value);
}

std::string CollectionView::sub_category_name(int64_t category, int64_t value) const {
    const auto known = [](int64_t at, size_t size) { return at >= 0 && static_cast<size_t>(at) < size; };
    if (known(category, sub_category_names.size()) &&
        known(value, sub_category_names[static_cast<size_t>(category)].size()))
        return sub_category_names[static_cast<size_t>(category)][static_cast<size_t>(value)];
    return "Sub " + std::to_string(value + 1);
}

void App::choose_sound(int64_t sound) {
    CollectionView& view = *collection_view;
    if (view.selected == sound) return;
    view.selected = sound;
    view.shown.reset();
    view.places.clear();
    view.importer->push(collection::request::Show{sound});
}

void App::collection_rows(float height) {
    CollectionView& view = *collection_view;
    constexpr ImGuiTableFlags flags = ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg |
                                      ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit |
                                      ImGuiTableFlags_NoSavedSettings;
    // The name takes what the other columns leave, and never less than its least width.
    const ImGuiStyle& style = ImGui::GetStyle();
    float others = px(kStarWidth);
    for (const Column& column : kColumns) others += px(column.width);
    others += (std::size(kColumns) + 1) * (style.CellPadding.x * 2 + 1) + style.ScrollbarSize;
    const float name_width = std::max(ImGui::GetContentRegionAvail().x - others, px(kLeastNameWidth));
    if (!ImGui::BeginTable("collection_rows", 1 + static_cast<int>(std::size(kColumns)), flags, ImVec2(0, height)))
        return;
    ImGui::TableSetupScrollFreeze(1, 1);
    ImGui::TableSetupColumn("##star", ImGuiTableColumnFlags_WidthFixed, px(kStarWidth));
    for (const Column& column : kColumns)
        ImGui::TableSetupColumn(column.heading, ImGuiTableColumnFlags_WidthFixed,
                                column.width > 0 ? px(column.width) : name_width);

    // The headings: a click sorts by the column, a second click turns the order round.
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    float below_headings = 0;  // where the rows scrolled under the headings come into sight
    for (size_t c = 0; c < std::size(kColumns); ++c) {
        const Column& column = kColumns[c];
        ImGui::TableSetColumnIndex(static_cast<int>(c) + 1);
        const bool sorted = view.order == column.order;
        const std::string text = std::string(column.heading) + (!sorted ? "" : view.descending ? " \xE2\x86\x93" : " \xE2\x86\x91");
        ImGui::PushStyleColor(ImGuiCol_Text, sorted ? colour::accent : colour::text_muted);
        const bool clicked = ImGui::Selectable((text + "##sort").c_str(), false);
        ImGui::PopStyleColor();
        below_headings = std::max(below_headings, ImGui::GetItemRectMax().y);
        ui::record(ui::Kind::Button, std::string("sort:") + column.heading, text, true,
                   sorted ? "Sorted by this column: click to turn the order round" : "Sort by this column");
        if (clicked) {
            view.descending = sorted && !view.descending;
            view.order = column.order;
            view.stale = true;
            view.wanted = CollectionView::kPage;
        }
    }

    for (const collection::Sound& sound : view.sounds) {
        ImGui::PushID(static_cast<int>(sound.id));
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        if (star_button(sound, ImGui::GetTextLineHeight()))
            view.importer->push(collection::request::SetFavourite{sound.id, !sound.favourite});
        ImGui::TableSetColumnIndex(1);
        const std::string names = joined(sound.names);
        const bool selected = sound.id == view.selected;
        // The whole row chooses the sound; the star, drawn before it, keeps its own clicks.
        if (ImGui::Selectable((names + "##row").c_str(), selected, ImGuiSelectableFlags_SpanAllColumns))
            choose_sound(sound.id);
        const std::string first = sound.names.empty() ? std::string() : sound.names.front();
        // The part of the row in sight: the columns past the panel's edge are scrolled to.
        const ImRect shown = ImGui::GetCurrentWindow()->InnerClipRect;
        ui::record_rect(ui::Kind::Row, "sound:" + first, names, ImMax(ImGui::GetItemRectMin(), shown.Min),
                        ImMin(ImGui::GetItemRectMax(), shown.Max), ImGui::IsItemHovered());
        // Scrolled only as far as keeps the row in sight, below the headings, as the program list does.
        if (selected && std::exchange(view.scroll_to_selected, false)) {
            const float top = ImGui::GetItemRectMin().y, bottom = ImGui::GetItemRectMax().y;
            const float last_seen = ImGui::GetCurrentWindow()->InnerClipRect.Max.y;
            if (top < below_headings)
                ImGui::SetScrollY(ImGui::GetScrollY() - (below_headings - top));
            else if (bottom > last_seen)
                ImGui::SetScrollY(ImGui::GetScrollY() + (bottom - last_seen));
        }
        sound_row_actions(sound.id, names);
        ImGui::TableSetColumnIndex(2);
        cell(view.category_name(sound.category), "category:" + first);
        ImGui::TableSetColumnIndex(3);
        cell(view.sub_category_name(sound.category, sound.sub_category), "sub category:" + first);
        ImGui::TableSetColumnIndex(4);
        cell(sound.seen, "seen:" + first);
        ImGui::TableSetColumnIndex(5);
        cell(day_of(sound.added), "added:" + first);
        ImGui::TableSetColumnIndex(6);
        cell(std::to_string(sound.places), "places:" + first);
        ImGui::PopID();
    }
    ImGui::EndTable();
}

bool App::can_browse_collection() const {
    return collection_view && !collection_view->sounds.empty();
}

void App::browse_collection(Action action) {
    CollectionView& view = *collection_view;
    const auto& rows = view.sounds;
    const ptrdiff_t last = static_cast<ptrdiff_t>(rows.size()) - 1;
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& s) { return s.id == view.selected; });
    const bool listed = found != rows.end();
    const ptrdiff_t at = found - rows.begin();
    ptrdiff_t target = 0;
    switch (action) {
        case Action::PreviousRow: target = listed ? at - 1 : last; break;
        case Action::NextRow: target = listed ? at + 1 : 0; break;
        case Action::FirstRow: target = 0; break;
        case Action::LastRow: target = last; break;
        default: return;
    }
    target = std::clamp<ptrdiff_t>(target, 0, last);
    if (listed && target == at) return;
    choose_sound(rows[static_cast<size_t>(target)].id);
    view.scroll_to_selected = true;
}

void App::collection_header() {
    const CollectionView& view = *collection_view;
    const auto current = std::find_if(view.sounds.begin(), view.sounds.end(),
                                      [&](const auto& s) { return s.id == view.selected; });
    std::string text = collection_view->shown ? collection_view->shown->name() : std::string();
    if (current != view.sounds.end() && !current->seen.empty()) text += " \xE2\x80\x94 seen in " + current->seen;
    ImGui::AlignTextToFramePadding();
    ui::label(text, colour::text_bright, fonts.large);
}

void App::toggle_favourite() {
    CollectionView& view = *collection_view;
    const auto current = std::find_if(view.sounds.begin(), view.sounds.end(),
                                      [&](const auto& s) { return s.id == view.selected; });
    if (current == view.sounds.end()) return;
    current->favourite = !current->favourite;  // drawn so at once; the list asked again agrees
    view.importer->push(collection::request::SetFavourite{current->id, current->favourite});
}

}  // namespace app
