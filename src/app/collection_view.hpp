#pragma once
// What the Collection tab holds between frames: its importer, the search as typed, the
// list last received and the sound shown read-only in the editor.
#include <cstdint>
#include <filesystem>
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
    int category = -1;  // -1: any
    bool favourites_first = false;
    bool duplicates = false;
    uint64_t asked = 0;     // serial of the last list asked for
    uint64_t answered = 0;  // serial of the list shown
    bool stale = true;    // the list must be asked for again
    std::vector<collection::Sound> sounds;
    size_t total = 0;                      // rows the whole list has; `sounds` are its first
    static constexpr size_t kPage = 200;   // rows asked for at first and added by "Show more"
    size_t wanted = kPage;

    int64_t selected = 0;
    std::optional<library::Program> shown;  // the selected sound, once its data arrived
    std::vector<collection::Place> places;
    std::string new_tag;

    // "Similar sounds" of the sound `similar_to` (0: none asked), once the answer came.
    int64_t similar_to = 0;
    std::string similar_name;
    std::optional<collection::SimilarList> similar;

    // Programs read from the M50 during a bank read, added as one bank when it ends.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> from_m50;
};

// The view with its importer on the file; without one the tab says it is switched off.
std::shared_ptr<CollectionView> make_collection_view(const std::optional<std::filesystem::path>& file);

}  // namespace app
