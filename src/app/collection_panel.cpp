// The side panel's tabs, and the Collection tab: every Program seen, searched as typed.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <variant>

#include "app/app.hpp"
#include "app/content_scale.hpp"
#include "app/collection_view.hpp"
#include "app/theme.hpp"
#include "app/widgets.hpp"
#include "collection/identity.hpp"
#include "library/category_names.hpp"
#include "sysex/m50.hpp"
#include "common/overloaded.hpp"

namespace app {

namespace {

using common::Overloaded;

// 4312 as "4,312".
std::string counted(size_t number) {
    // Commas go in from the right, so each insertion leaves the positions still to come unchanged.
    // With 1234567, `at` is 7 and the comma goes in at 4, then `at` is 4 and it goes in at 1,
    // giving "1,234,567". Stopping at 3 or less keeps 123 free of a leading comma and the unsigned
    // subtraction from wrapping.
    std::string digits = std::to_string(number);
    for (auto at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string category_text(const CollectionView& view, int category) {
    return category < 0 ? "Any category" : view.category_name(category);
}

std::string sub_category_text(const CollectionView& view, int sub_category) {
    // The number counts within `view.category`, so a sub category of zero or more has a meaning
    // only while a category is chosen.
    return sub_category < 0 ? "Any sub category" : view.sub_category_name(view.category, sub_category);
}

// One of the side panel's two tabs, drawn as a button that stays lit while its page shows.
bool tab(const char* label, bool shown, ImFont* font) {
    const ui::ButtonLook look{shown ? colour::selected_row : colour::panel, shown ? colour::accent : colour::text_muted,
                              shown ? colour::accent : colour::border, font};
    return ui::button(label, look, true, {}, ImVec2(0, px(24)));
}

}  // namespace

// The view is returned even without a file. `importer` is then null and `off` is filled, which is
// what makes the panel stop at its message before it reaches for the importer.
std::shared_ptr<CollectionView> make_collection_view(const std::optional<std::filesystem::path>& file,
                                                     std::function<void()> wake) {
    auto view = std::make_shared<CollectionView>();
    if (file)
        view->importer = std::make_unique<collection::Importer>(*file, collection::ImporterHooks{.wake = std::move(wake)});
    else
        view->off = "The collection is switched off: there is no folder for it.";
    return view;
}

// Replies are taken in before anything is drawn and whichever tab is open, so both pages work on
// this frame's state. Without a view there are no tabs, just the program list.
void App::side_panel() {
    collection_replies();
    if (!collection_view) return program_list();
    CollectionView& view = *collection_view;
    if (tab("Banks", !view.tab_open, fonts.body_strong)) view.tab_open = false;
    banks_tab_takes_sounds();
    ImGui::SameLine();
    // Only the step from closed to open asks for the list again; a click on the tab already lit
    // does nothing. The replies were handled above, so the request leaves on the next frame.
    if (tab("Collection", view.tab_open, fonts.body_strong) && !view.tab_open) {
        view.tab_open = true;
        view.stale = true;
    }
    ImGui::Dummy(ImVec2(0, px(2)));
    if (view.tab_open)
        collection_panel();
    else
        program_list();
}

// The pointer leads into the view's own optional, so it should not be kept: a later Shown reply
// overwrites the Program. It is null while the Banks tab is open or no sound's data has arrived.
const library::Program* App::collection_program() const {
    if (!collection_view || !collection_view->tab_open || !collection_view->shown) return nullptr;
    return &*collection_view->shown;
}

void App::collect_file(const std::filesystem::path& path) {
    if (collection_view && collection_view->importer)
        collection_view->importer->push(collection::request::AddFile{path});
}

// During a bank read the programs only pile up in `from_m50`, to be sent together by
// collect_bank_done. With no read in progress, the one program is sent at once as a batch of its
// own.
void App::collect_from_m50(std::string slot, const std::vector<uint8_t>& data) {
    if (!collection_view || !collection_view->importer) return;
    collection_view->from_m50.emplace_back(std::move(slot), data);
    if (!model.bank_progress()) collect_bank_done();  // a single slot or the edit buffer
}

// Does nothing when no program is waiting, so an extra call sends no empty batch.
void App::collect_bank_done() {
    if (!collection_view || !collection_view->importer || collection_view->from_m50.empty()) return;
    collection_view->importer->push(collection::request::AddPrograms{
        {collection::Source::Kind::M50, "M50", std::nullopt}, std::move(collection_view->from_m50)});
    // A moved-from vector has no promised content; clearing it makes sure the next batch starts
    // empty.
    collection_view->from_m50.clear();
}

void App::collection_replies() {
    if (!collection_view || !collection_view->importer) return;
    CollectionView& view = *collection_view;
    for (auto& reply : view.importer->replies()) {
        // A `return` inside one of these handlers ends only that reply; the loop goes on with the
        // next.
        std::visit(Overloaded{
                       [&](collection::reply::Opened& r) {
                           // On success the error is empty, so this also takes away the message of
                           // an earlier failed try and the panel draws its list again.
                           view.ready = r.error.empty();
                           view.off = r.error;
                           view.stale = true;  // opened at last: the list is asked for
                           // A start-up file's error stays; the collection's is in its tab too.
                           if (!view.ready && !model.keep_startup_error()) set_status(r.error, StatusKind::Error);
                       },
                       [&](collection::reply::Added& r) {
                           if (!r.error.empty())
                               set_status("Not added to the collection: " + r.error, StatusKind::Error);
                           view.stale = true;
                       },
                       [&](collection::reply::Listed& r) {
                           // Typing can send request 6 before 5 is answered. `asked` is then 6, so
                           // answer 5 is dropped and cannot replace the newer search's rows.
                           if (r.serial != view.asked) return;  // an answer to an older search
                           // Set before the error is looked at, so a failed search also ends the
                           // "Searching" text.
                           view.answered = r.serial;
                           if (!r.error.empty()) set_status(r.error, StatusKind::Error);
                           view.sounds = std::move(r.sounds);
                           view.total = r.total;
                           view.used_tags = std::move(r.tags);
                       },
                       [&](collection::reply::Damaged& r) {
                           view.damaged = r.error + " Nothing more is written to it until Patchwell starts again.";
                           set_status(view.damaged, StatusKind::Error);
                       },
                       [&](collection::reply::Changed& r) {
                           if (!r.error.empty()) set_status(r.error, StatusKind::Error);
                           view.stale = true;
                       },
                       [&](collection::reply::Shown& r) {
                           // The selection may have moved on while the data was being fetched; a
                           // late answer must not put another sound under the row now selected.
                           if (r.sound != view.selected) return;
                           if (!r.error.empty()) return set_status(r.error, StatusKind::Error);
                           view.shown = library::Program{std::move(r.data), "Collection", 0};
                           view.places = std::move(r.places);
                       },
                       [&](collection::reply::Similar& r) {
                           if (r.sound != view.similar_to) return;  // an answer for another sound
                           if (!r.error.empty()) return set_status(r.error, StatusKind::Error);
                           view.similar = std::move(r.list);
                       },
                   },
                   reply);
    }
    // While it cannot be opened, the tab shown again asks anew: the importer then tries the
    // file again, once a pause has passed since the last try.
    if ((view.ready || !view.off.empty()) && view.stale && view.tab_open) {
        // However many replies marked the list stale, one request goes out for the frame. A change
        // made later in the frame sets the flag again and is sent on the next.
        view.stale = false;
        collection::Query query{.text = view.text, .favourites_first = view.favourites_first, .limit = view.wanted,
                                .order = view.order, .descending = view.descending};
        if (view.category >= 0) query.category = view.category;
        // A sub category is sent only along with its category, and -1 leaves the field unset:
        // category 3 with sub category -1 filters by category 3 alone.
        if (view.category >= 0 && view.sub_category >= 0) query.sub_category = view.sub_category;
        // The serial is raised as it is sent, so from here on every answer to an earlier request
        // fails the comparison in the Listed handler.
        view.importer->push(collection::request::List{++view.asked, std::move(query), view.duplicates});
    }
}

void App::collection_panel() {
    CollectionView& view = *collection_view;
    if (!view.off.empty()) {
        ImGui::PushTextWrapPos(0.0f);
        ui::label(view.off, colour::error);
        ImGui::PopTextWrapPos();
        return;
    }
    // Unlike `off`, this does not end the panel: the message stands above a list that can still be
    // searched.
    if (!view.damaged.empty()) {
        ImGui::PushTextWrapPos(0.0f);
        ui::label(view.damaged, colour::error, fonts.small);
        ImGui::PopTextWrapPos();
    }
    const float width = ImGui::GetContentRegionAvail().x;
    // A new search starts again from the first rows.
    const auto asked_anew = [&] {
        view.stale = true;
        view.wanted = CollectionView::kPage;
    };
    if (ui::text_field("##collection_search", view.text, "Name, tag or file…", width)) asked_anew();
    std::vector<std::string> categories;
    // Refreshed on each frame before category_text reads it, so names that change in the library
    // show up without any further signal.
    view.category_names = library::program_categories(model.library());
    // Starting at -1 puts "Any category" in row 0, so rows run one ahead of categories: category 4
    // is row 5, and picking row 5 gives 4 again. A negative `picked` means nothing was chosen.
    for (int c = -1; c < collection::categories(); ++c) categories.push_back(category_text(view, c));
    if (const int picked = ui::combo("##collection_category", category_text(view, view.category), width, categories,
                                     view.category + 1);
        picked >= 0) {
        view.category = picked - 1;
        // The old number would point at an unrelated sub category of the new category.
        view.sub_category = -1;
        asked_anew();
    }
    // The sub categories of the category chosen, under it.
    view.sub_category_names = library::program_sub_categories(model.library());
    if (view.category >= 0) {
        std::vector<std::string> subs;
        const size_t count = view.sub_category_names[static_cast<size_t>(view.category)].size();
        for (int s = -1; s < static_cast<int>(count); ++s) subs.push_back(sub_category_text(view, s));
        if (const int picked = ui::combo("##collection_sub_category", sub_category_text(view, view.sub_category), width,
                                         subs, view.sub_category + 1);
            picked >= 0) {
            view.sub_category = picked - 1;
            asked_anew();
        }
    }
    if (ui::checkbox("Favourites first", view.favourites_first)) asked_anew();
    ImGui::SameLine();
    if (ui::checkbox("Duplicates", view.duplicates, "Sounds seen under more than one name or in more than one file"))
        asked_anew();
    keep_controls();

    // The list gets what the details and the footer line leave, and they are subtracted before it
    // is drawn because they come below it. If px(330) were 330 and the footer 24, a height of 800
    // would leave 446. In a very low window the difference can turn negative, and px(60) then
    // keeps some rows in view.
    const float details = view.selected ? px(view.similar_to ? 330.0f : 170.0f) : 0.0f;
    const float footer = ImGui::GetFrameHeightWithSpacing();
    collection_rows(std::max(ImGui::GetContentRegionAvail().y - details - footer, px(60.0f)));

    // The rest of a long list a page at a time, the whole list's length always in sight; no
    // number until the search asked for last has answered.
    const std::string count = view.stale || view.answered != view.asked ? std::string("Searching\xE2\x80\xA6")
                              : view.sounds.size() < view.total
                                  ? counted(view.sounds.size()) + " of " + counted(view.total) + " sounds"
                                  : counted(view.total) + (view.total == 1 ? " sound" : " sounds");
    ui::label(count, colour::text_muted, fonts.small);
    if (view.sounds.size() < view.total) {
        ImGui::SameLine();
        if (ui::button("Show more", true, "The next " + std::to_string(CollectionView::kPage) + " sounds")) {
            // Counted from the rows held, so a second press before the answer still asks for 400,
            // not 600. asked_anew is not used here, since it would set `wanted` back to the first
            // page.
            view.wanted = view.sounds.size() + CollectionView::kPage;
            view.stale = true;
        }
    }

    if (!view.selected) return;
    // A new search can leave the selected sound out of the list. The category line and the tag
    // buttons are then skipped, while places, which come from the Shown reply, are still drawn.
    const auto current = std::find_if(view.sounds.begin(), view.sounds.end(),
                                      [&](const auto& s) { return s.id == view.selected; });
    ImGui::BeginChild("collection_details", ImVec2(0, 0));
    if (current != view.sounds.end())
        ui::label(view.category_name(current->category) + " / " + view.sub_category_name(current->category, current->sub_category),
                  colour::text_muted, fonts.small);
    // A place too long for the panel shows whole, with its folders, on hover.
    for (const auto& place : view.places)
        ui::label(place.slot + "  " + place.name + "  " + std::filesystem::path(place.path).filename().string(),
                  colour::text_muted, fonts.small, place.slot + "  " + place.name + "  " + place.path);
    if (current != view.sounds.end()) {
        for (const auto& tag : current->tags) {
            // ImGui hides what follows "##" but counts it in the button's ID, so a tag "live"
            // reads "live  ×".
            const std::string remove = tag + "  \xC3\x97##tag";
            if (ui::button(remove.c_str(), true, "Remove the tag"))
                view.importer->push(collection::request::Tag{view.selected, tag, false});
            ImGui::SameLine();
        }
        // Ends the line that the last SameLine left open, so the tag field starts on its own line.
        ImGui::NewLine();
    }
    collection_tag_field(ImGui::GetContentRegionAvail().x);
    similar_sounds();
    ImGui::EndChild();
}

}  // namespace app
