// How the Collection tab's list is sorted, kept in the settings store between runs.
#include <iterator>
#include <string>
#include <utility>

#include "app/collection_view.hpp"

namespace app {

namespace {

// Turns the list's order, direction and favourites flag into text entries and back. Loading and
// saving share these keys and the name table, so a changed key or name leaves an earlier run's
// entry unread.
constexpr char kOrderKey[] = "collection_order";
constexpr char kDescendingKey[] = "collection_descending";
constexpr char kFavouritesKey[] = "collection_favourites_first";

constexpr std::pair<collection::Order, const char*> kOrderNames[] = {
    {collection::Order::Added, "added"}, {collection::Order::Name, "name"},     {collection::Order::Category, "category"},
    {collection::Order::Seen, "seen"},   {collection::Order::Places, "places"},
    {collection::Order::SubCategory, "sub_category"},
};

}  // namespace

// Without settings, or for a key not found, the view keeps the value it already has.
void load_collection_order(CollectionView& view, const std::optional<std::map<std::string, std::string>>& settings) {
    if (!settings) return;
    // Null marks a missing key, as distinct from an empty value.
    const auto value = [&](const char* key) -> const std::string* {
        const auto found = settings->find(key);
        return found == settings->end() ? nullptr : &found->second;
    };
    // A name this version does not know leaves the order as it starts.
    if (const std::string* order = value(kOrderKey))
        for (const auto& [known, name] : kOrderNames)
            if (*order == name) view.order = known;
    // Any stored text other than "1" reads as false.
    if (const std::string* descending = value(kDescendingKey)) view.descending = *descending == "1";
    if (const std::string* favourites = value(kFavouritesKey)) view.favourites_first = *favourites == "1";
}

// Overwrites just these entries; the rest of the map is left alone.
void save_collection_order(const CollectionView& view, std::map<std::string, std::string>& settings) {
    for (const auto& [known, name] : kOrderNames)
        if (view.order == known) settings[kOrderKey] = name;
    settings[kDescendingKey] = view.descending ? "1" : "0";
    settings[kFavouritesKey] = view.favourites_first ? "1" : "0";
}

}  // namespace app
