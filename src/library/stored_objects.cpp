#include "library/stored_objects.hpp"

#include <algorithm>
#include <map>

namespace library {

StoredObjects stored_objects(const Library& library, const sysex::ObjectKind& kind) {
    StoredObjects found;
    if (kind.kind == sysex::kCombinationObject.kind)
        for (size_t slot = 0; slot < library.combinations.size(); ++slot)
            if (const auto& combination = library.combinations[slot])
                found.objects.push_back({{kind.kind, static_cast<uint8_t>(slot / sysex::kPerBank), slot % sysex::kPerBank},
                                         combination->data, combination->extra});
    std::map<sysex::ObjectAddress, std::vector<const sysex::Bytes*>> messages;
    for (const auto& [key, kept] : library.objects)
        if (key.kind == kind.kind && key.stored && sysex::has_address(kind, key.bank, key.index))
            messages[{key.kind, key.bank, key.index}].push_back(&kept.message);

    for (const auto& [address, parts] : messages) {
        if (parts.size() > 1) {
            found.in_parts.push_back(sysex::place_of(address));
            continue;
        }
        if (auto dump = sysex::parse(*parts.front()))
            found.objects.push_back({address, std::move(dump->data), dump->extra});
    }
    std::stable_sort(found.objects.begin(), found.objects.end(),
                     [](const StoredObject& a, const StoredObject& b) { return a.address < b.address; });
    return found;
}

}  // namespace library
