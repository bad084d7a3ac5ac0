#pragma once
// What the Collection tab holds between frames: its importer, the search as typed, the
// list last received and the sound shown read-only in the editor.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collection/importer.hpp"
#include "library/library.hpp"

namespace app {

struct CollectionView {
    std::unique_ptr<collection::Importer> importer;  // none: switched off
    std::string off;                                 // why it is switched off, once known
    std::string damaged;                             // why it is read-only for this run, once found
    bool ready = false;
    bool tab_open = false;

    std::string text;
    int category = -1;      // -1: any
    int sub_category = -1;  // of the category chosen; -1: any
    bool favourites_first = false;
    bool duplicates = false;
    collection::Order order = collection::Order::Added;  // the heading clicked, kept in the settings
    bool descending = false;
    uint64_t asked = 0;     // serial of the last list asked for
    uint64_t answered = 0;  // serial of the list shown
    bool stale = true;    // the list must be asked for again
    std::vector<collection::Sound> sounds;
    size_t total = 0;                      // rows the whole list has; `sounds` are its first
    static constexpr size_t kPage = 200;   // rows asked for at first and added by "Show more"
    size_t wanted = kPage;

    std::vector<std::string> category_names;  // the M50's own once its Global is read, else the factory names

    std::vector<std::vector<std::string>> sub_category_names;  // 8 for each category, likewise

    // A category by its name; by number past the names known.
    std::string category_name(int64_t value) const;
    // A sub category of a category by its name; by number past the names known.
    std::string sub_category_name(int64_t category, int64_t value) const;

    int64_t selected = 0;
    std::optional<library::Program> shown;  // the selected sound, once its data arrived
    std::vector<collection::Place> places;
    bool scroll_to_selected = false;  // stepped to with the keys: the list keeps its row in sight
    std::string new_tag;
    std::vector<std::string> used_tags;  // every tag in use, suggested as one is typed
    int suggestion = -1;                 // the suggestion chosen with Up and Down; -1: none

    // Each sound shown goes to the M50's edit buffer; kept in the settings.
    bool audition = false;
    // The "Copy to slot" dialog and the slot it names.
    struct CopyTo {
        bool open = false;
        uint8_t bank = 0;
        uint8_t number = 0;
    };
    CopyTo copy_to;
    std::string dragged;  // the names of the sound being dragged

    // "Similar sounds" of the sound `similar_to` (0: none asked), once the answer came.
    int64_t similar_to = 0;
    std::string similar_name;
    std::optional<collection::SimilarList> similar;

    // Programs read from the M50 during a bank read, added as one bank when it ends.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> from_m50;
};

// The list's order and "Favourites first" from the settings, and back into them.
void load_collection_order(CollectionView& view, const std::optional<std::map<std::string, std::string>>& settings);
void save_collection_order(const CollectionView& view, std::map<std::string, std::string>& settings);

// The view with its importer on the file; without one the tab says it is switched off.
// `wake` wakes the frame loop when the importer answers.
std::shared_ptr<CollectionView> make_collection_view(const std::optional<std::filesystem::path>& file,
                                                     std::function<void()> wake = {});

}  // namespace app
