// The central panel while comparing: the selected Program (A) beside another (B), the
// values that differ by page and group, and B's values copied into A.
#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/theme.hpp"
#include "app/unchecked_mark.hpp"
#include "app/widgets.hpp"
#include "layout/editor_layout.hpp"
#include "library/compare.hpp"
#include "model/copy_values.hpp"

namespace app {

namespace {

// Where the columns of a difference start, in points from the row's start.
constexpr float kValueA = 280.0f;
constexpr float kValueB = 480.0f;
constexpr float kCopyButton = 680.0f;

struct Side {
    const std::vector<uint8_t>* data = nullptr;  // nothing: an empty slot
    uint8_t extra = 0;
    std::string name;  // "B005", "the edit buffer", "A000 as read"
};


std::string slot_entry(const model::Model& model, size_t slot) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03zu", static_cast<size_t>(model::place_of(slot).number));
    const library::Program* program = model.program_at(slot);
    return std::string(digits) + " " + (program ? program->name() : std::string("(empty)"));
}

}  // namespace

void App::open_compare() {
    if (compare_view.with) return;
    const size_t a = model::slot_of(model.selection());
    CompareWith with;
    // The stored Program offered first is the next one after A (the first one when A is the
    // edit buffer); it is compared with at once when A has no edits and no edit buffer is read.
    // B is of A's kind: a Combination is compared with Combinations.
    const sysex::ObjectKind& kind = model::kind_of(a);
    const size_t first = model::first_slot(kind), count = model::edit_buffer_slot(kind) - first;
    with.slot = model.selection().is_stored() ? a : first;
    for (size_t step = model.selection().is_stored() ? 1 : 0; step < count; step++) {
        const size_t slot = first + (a - std::min(a, first) + step) % count;
        if (model.program_at(slot)) {
            with.slot = slot;
            break;
        }
    }
    with.kind = model.edited(a)                              ? CompareWith::Kind::AsRead
                : model.selection().is_stored() && model.program_at(model::edit_buffer_slot(kind)) ? CompareWith::Kind::EditBuffer
                                                       : CompareWith::Kind::Slot;
    compare_view.with = with;
}

void App::compare_panel() {
    const library::Program* a_program = model.selected_program();
    if (!a_program || !compare_view.with) return;
    const size_t a_slot = model::slot_of(model.selection());
    const std::string a_name = model::source_name(a_slot);
    const sysex::ObjectKind& a_kind = model::kind_of(a_slot);
    const size_t edit_buffer = model::edit_buffer_slot(a_kind);
    const library::Program* edit_buffer_program = model.program_at(edit_buffer);

    Side b;
    switch (compare_view.with->kind) {
        case CompareWith::Kind::Slot:
            if (const library::Program* program = model.program_at(compare_view.with->slot))
                b = {&program->data, program->extra, {}};
            b.name = model::place_name(compare_view.with->slot);
            break;
        case CompareWith::Kind::EditBuffer:
            if (edit_buffer_program) b = {&edit_buffer_program->data, edit_buffer_program->extra, {}};
            b.name = model::source_name(edit_buffer);
            break;
        case CompareWith::Kind::AsRead:
            b = {model.as_read(a_slot), a_program->extra, a_name + " as read"};
            break;
    }

    // The heading row: A, the choice of B, hearing them, and the way back.
    ImGui::AlignTextToFramePadding();
    ui::label("Compare", colour::text_bright, fonts.heading);
    ImGui::SameLine(0, px(16));
    ImGui::AlignTextToFramePadding();
    ui::label("A: " + (model::is_edit_buffer(a_slot) ? std::string("EDIT BUFFER") : a_name) + " \u201C" +
                  a_program->name() + "\u201D",
              colour::accent);
    ImGui::SameLine(0, px(16));
    ImGui::AlignTextToFramePadding();
    ui::label("B:", colour::accent);
    ImGui::SameLine();
    const std::vector<std::string> kinds{"Stored " + std::string(a_kind.name), "Edit buffer", a_name + " as read"};
    const int kind = ui::combo("##compare_with", kinds[static_cast<size_t>(compare_view.with->kind)], px(170), kinds,
                               static_cast<int>(compare_view.with->kind), "What A is compared with.");
    if (kind >= 0) compare_view.with->kind = static_cast<CompareWith::Kind>(kind);
    if (compare_view.with->kind == CompareWith::Kind::Slot) {
        // A B of the other kind (left from an earlier comparison) becomes the first of A's.
        if (&model::kind_of(compare_view.with->slot) != &a_kind || model::is_edit_buffer(compare_view.with->slot))
            compare_view.with->slot = model::first_slot(a_kind);
        const size_t bank = model::place_of(compare_view.with->slot).bank;
        const size_t number = model::place_of(compare_view.with->slot).number;
        std::vector<std::string> banks;
        for (size_t i = 0; i < a_kind.banks; i++) banks.emplace_back(1, sysex::bank_letter(i));
        ImGui::SameLine();
        const int picked_bank =
            ui::combo("##compare_bank", banks[bank], px(44), banks, static_cast<int>(bank), {}, ImGuiComboFlags_NoArrowButton);
        if (picked_bank >= 0) compare_view.with->slot = model::slot_at(a_kind, static_cast<size_t>(picked_bank), number);
        std::vector<std::string> numbers;
        for (size_t i = 0; i < a_kind.per_bank; i++) numbers.push_back(slot_entry(model, model::slot_at(a_kind, bank, i)));
        ImGui::SameLine();
        const int picked_number =
            ui::combo("##compare_number", numbers[number], px(220), numbers, static_cast<int>(number));
        if (picked_number >= 0) compare_view.with->slot = model::slot_at(a_kind, bank, static_cast<size_t>(picked_number));
    }

    // With Live on a side is sent to the edit buffer and then heard; with Live off the test
    // note plays whatever the edit buffer holds, and nothing is sent.
    const bool connected = model.connection().has_value();
    const auto hear_hover = [&](const char* side, bool has_data) -> std::string {
        if (!connected) return "Connect the M50 to hear A and B.";
        if (!model.live())
            return std::string("Live is off: ") + side +
                   " is not sent. Plays the test note while held, with the Program in the M50's edit buffer.";
        if (!has_data) return std::string(side) + " is empty.";
        return std::string("Send ") + side +
               " to the M50's edit buffer and play the test note while held. Nothing stored is overwritten.";
    };
    ImGui::SameLine(0, px(16));
    hear_button("Hear A", &a_program->data, a_program->extra, connected, hear_hover("A", true));
    ImGui::SameLine();
    hear_button("Hear B", b.data, b.extra, connected && (b.data || !model.live()), hear_hover("B", b.data != nullptr));
    ImGui::SameLine(0, px(16));
    const bool closed = ui::button("Close", true, "Back to the editor (Esc).");
    ImGui::Separator();

    if (!b.data) {
        ui::label(compare_view.with->kind == CompareWith::Kind::EditBuffer
                      ? "The edit buffer has not been read. Get it from the M50 first."
                      : b.name + " is empty.",
                  colour::text_muted);
    } else {
        const library::Comparison comparison =
            library::compare(a_program->data, *b.data, params::object(map_object()));
        const std::vector<library::GroupDifferences> groups = library::by_page_and_group(comparison);
        difference_index(groups, comparison.values.size() + (comparison.name ? 1 : 0) + comparison.bytes.size());
        if (ImGui::BeginChild("##differences", ImVec2(0, 0))) differences(a_slot, comparison, groups, b.name);
        ImGui::EndChild();
    }

    const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) && !ImGui::GetIO().WantTextInput &&
                        !dialog_open();
    if (closed || escape) compare_view.with.reset();
}

void App::hear_button(const char* label, const std::vector<uint8_t>* data, uint8_t extra, bool can_hear,
                      const std::string& hover_text) {
    ui::button(label, can_hear, hover_text);
    if (!can_hear) return;
    if (ImGui::IsItemActivated() && model.live() && data)
        ask(model::request::Hear{*data, extra, shown_is_combination() ? sysex::kCombinationObject.kind
                                                                         : sysex::kProgramObject.kind});
    hold_test_note_while_active();
}

void App::difference_index(const std::vector<library::GroupDifferences>& groups, size_t count) {
    if (count == 0) return;
    ImGui::AlignTextToFramePadding();
    ui::label(count == 1 ? "1 difference" : std::to_string(count) + " differences", colour::text_bright,
              fonts.body_strong);
    // The pages that hold differences, to list one of them only.
    std::vector<std::string> entries{"All pages"};
    std::vector<std::optional<unsigned>> pages{std::nullopt};
    for (const library::GroupDifferences& group : groups) {
        const unsigned page = group.page.value_or(CompareView::kNoPage);
        if (pages.back() == page) continue;
        pages.push_back(page);
        entries.emplace_back(group.page ? std::string(layout::pages_of(map_object())[*group.page].name) : "ON NO PAGE");
    }
    const auto chosen = std::find(pages.begin(), pages.end(), compare_view.page);
    if (chosen == pages.end()) compare_view.page.reset();  // the chosen page has no differences left
    const int index = chosen == pages.end() ? 0 : static_cast<int>(chosen - pages.begin());
    ImGui::SameLine(0, px(16));
    const int picked = ui::combo("##compare_page", entries[static_cast<size_t>(index)], px(150), entries, index,
                                 "List the differences of one page only.");
    if (picked >= 0) compare_view.page = pages[static_cast<size_t>(picked)];

    // A link to each group listed: a click scrolls the list to it.
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    bool first = true;
    for (const library::GroupDifferences& group : groups) {
        if (compare_view.page && group.page.value_or(CompareView::kNoPage) != *compare_view.page) continue;
        const std::string id = (group.page ? std::to_string(*group.page) : "-") + "/" + group.group;
        const float width = ImGui::CalcTextSize(group.group.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
        if (!first && ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width <= right) ImGui::SameLine();
        first = false;
        if (ui::button((group.group + "##jump " + id).c_str(), true, "Scroll to this group's differences."))
            compare_view.jump_to = id;
    }
}

void App::differences(size_t a_slot, const library::Comparison& comparison,
                      const std::vector<library::GroupDifferences>& groups, const std::string& b_name) {
    if (comparison.empty()) ui::label("No differences", colour::text_muted, fonts.heading);
    const bool all_pages = !compare_view.page;
    const float start = ImGui::GetCursorPosX();
    const auto row = [&](const std::string& label, const std::string& a_text, const std::string& b_text,
                         const params::Field* field = nullptr) {
        ui::label(label, colour::text_muted);
        if (field && field->unchecked) {
            ImGui::SameLine(0.0f, px(4));
            unchecked_mark(*field, label);
        }
        ImGui::SameLine(start + px(kValueA));
        ui::label(a_text, colour::text_bright);
        ImGui::SameLine(start + px(kValueB));
        ui::label(b_text, colour::text_bright);
        ImGui::SameLine(start + px(kCopyButton));
    };
    const std::string copy_hover = "Set A to B's value. Undo takes it back.";
    if (!comparison.empty()) {
        ImGui::Dummy(ImVec2(0, ImGui::GetTextLineHeight()));
        ImGui::SameLine(start + px(kValueA));
        ui::label("A (" + model::source_name(a_slot) + ")", colour::text_faint);
        ImGui::SameLine(start + px(kValueB));
        ui::label("B (" + b_name + ")", colour::text_faint);
    }

    if (comparison.name && all_pages) {
        ImGui::AlignTextToFramePadding();
        row("Name", comparison.name->a, comparison.name->b);
        if (ui::button("Copy to A##name", true, copy_hover)) {
            ask(model::request::Rename{comparison.name->b});
            ask(model::request::EndStep{});
        }
    }

    std::optional<std::optional<unsigned>> shown_page;
    for (const library::GroupDifferences& group : groups) {
        if (!all_pages && group.page.value_or(CompareView::kNoPage) != *compare_view.page) continue;
        if (shown_page != group.page) {
            shown_page = group.page;
            ImGui::Dummy(ImVec2(0, px(6)));
            ui::label(group.page ? std::string(layout::pages_of(map_object())[*group.page].name) : "ON NO PAGE",
                      group.page ? colour::u32(layout::pages_of(map_object())[*group.page].colour) : colour::accent,
                      fonts.body_strong);
        }
        const std::string id = (group.page ? std::to_string(*group.page) : "-") + "/" + group.group;
        if (compare_view.jump_to == id) {
            ImGui::SetScrollHereY(0.0f);
            compare_view.jump_to.reset();
        }
        ImGui::AlignTextToFramePadding();
        ui::label(group.group, colour::text_bright, fonts.body_strong);
        ImGui::SameLine(start + px(kCopyButton));
        if (ui::button(("Copy group to A##" + id).c_str(), true,
                       "Set A's values of this group to B's. Undo takes them back.")) {
            ask(model::request::SetValues{a_slot, model::b_values(group.rows),
                                          model::copy_step_name(group.group + " values", b_name, model::place_name(a_slot))});
        }
        for (const library::ValueDifference* difference : group.rows) {
            ImGui::AlignTextToFramePadding();
            row(difference->label, difference->a_shown, difference->b_shown, difference->field);
            if (ui::button(("Copy to A##" + id + "/" + difference->label).c_str(), true, copy_hover)) {
                const library::ValueDifference* one[] = {difference};
                ask(model::request::SetValues{
                    a_slot, model::b_values(one),
                    model::copy_step_name(group.group + " " + difference->label, b_name, model::place_name(a_slot))});
            }
        }
    }

    if (!comparison.bytes.empty() && all_pages) {
        ImGui::Dummy(ImVec2(0, px(6)));
        ui::label("BYTES NO PARAMETER COVERS", colour::accent, fonts.body_strong);
        for (const library::ByteDifference& byte : comparison.bytes)
            ui::label(library::describe(byte), colour::text_bright);
    }
}

}  // namespace app
