/*
 * Sorts the library's objects into those a restore can write back and those it cannot.
 * stored_objects and edit_buffers unpack the dumps that pass their checks; left_out runs each kept
 * address through why_left_out, which gives a sentence or nothing. The checks stand in both
 * places, so a change to what is offered needs a matching one in why_left_out. edit_buffers and
 * left_out also lean on ObjectKey's order, which puts the parts of one address side by side in
 * order of arrival.
 */
#include "library/stored_objects.hpp"

#include <algorithm>
#include <map>
#include <optional>

namespace library {

namespace {

// The kind table's length for the kind, where it gives one, is the only one the M50 takes.
bool fits_length(const sysex::ObjectKind& kind, size_t size) { return kind.size == 0 || size == kind.size; }

// "Combination B002", "Drum Kit 07", "Program A005"; the bank and number as they came for a
// place the kind does not have.
std::string named(const sysex::ObjectKind& kind, const ObjectKey& key) {
    const std::string name(kind.name);
    if (!sysex::has_address(kind, key.bank, key.index))
        return name + " in bank " + std::to_string(key.bank) + " number " + std::to_string(key.index);
    const std::string place = sysex::place_of({key.kind, key.bank, key.index});
    // place_of names the kind itself for the others, as in "Combination B002", but gives a
    // Program's place alone.
    return key.kind == sysex::kProgramKind ? name + " " + place : place;
}

// Why a kept dump is not written back; nothing for one stored_objects offers.
std::optional<std::string> why_left_out(const ObjectKey& key, size_t parts, size_t size) {
    const sysex::ObjectKind* kind = sysex::object_kind(key.kind);
    if (!kind)
        return "An object of kind " + std::to_string(key.kind) + " (bank " + std::to_string(key.bank) + " number " +
               std::to_string(key.index) + ") is not restored: Patchwell does not know its kind.";
    const std::string name(kind->name);
    if (!key.stored) {
        const std::string buffer = "The " + name + " edit buffer is not restored: ";
        if (!fits_length(*kind, size))
            return buffer + "it holds " + std::to_string(size) + " bytes where a " + name + " has " +
                   std::to_string(kind->size) + ".";
        if (!kind->write_mode) return buffer + "in which mode the M50 takes it is not known.";
        return std::nullopt;
    }
    const std::string object = named(*kind, key) + " is not restored: ";
    if (!sysex::has_address(*kind, key.bank, key.index)) return object + "the M50 has no such place.";
    // Asked before the length, because `size` is then that of one message and says nothing about
    // the whole object.
    if (parts > 1) return object + "the file holds it in several messages.";
    if (!fits_length(*kind, size))
        return object + "it holds " + std::to_string(size) + " bytes where a " + name + " has " +
               std::to_string(kind->size) + ".";
    // A whole Program or Combination is filed into its slot, never kept here.
    if (kind->kind == sysex::kProgramKind) return object + "it fits no slot.";
    return std::nullopt;
}

}  // namespace

StoredObjects stored_objects(const Library& library, const sysex::ObjectKind& kind) {
    StoredObjects found;
    // These come from their slots, already unpacked; a Combination dump that was kept and not
    // filed is met in the loop below.
    if (kind.kind == sysex::kCombinationObject.kind)
        for (size_t slot = 0; slot < library.combinations.size(); ++slot)
            if (const auto& combination = library.combinations[slot])
                found.objects.push_back({{kind.kind, static_cast<uint8_t>(slot / sysex::kPerBank), slot % sysex::kPerBank},
                                         combination->data, combination->extra});
    // Groups the messages by address first, so that an object in several messages is named in
    // in_parts and not offered by its first part alone. The pointers look into `library`, which
    // does not change here.
    std::map<sysex::ObjectAddress, std::vector<const sysex::Bytes*>> messages;
    for (const auto& [key, kept] : library.objects)
        if (key.kind == kind.kind && key.stored && sysex::has_address(kind, key.bank, key.index))
            messages[{key.kind, key.bank, key.index}].push_back(&kept.message);

    for (const auto& [address, parts] : messages) {
        if (parts.size() > 1) {
            found.in_parts.push_back(sysex::place_of(address));
            continue;
        }
        // A message of another length is skipped here and named by left_out.
        if (auto dump = sysex::parse(*parts.front()); dump && fits_length(kind, dump->data.size()))
            found.objects.push_back({address, std::move(dump->data), dump->extra});
    }
    std::stable_sort(found.objects.begin(), found.objects.end(),
                     [](const StoredObject& a, const StoredObject& b) { return a.address < b.address; });
    return found;
}

std::vector<StoredObject> edit_buffers(const Library& library, const std::optional<Program>& program) {
    std::map<uint8_t, StoredObject> found;
    // The import's Program goes in first. The map holds one buffer for each kind, and its order
    // becomes the order of the result.
    if (program) found[sysex::kProgramKind] = {{sysex::kProgramKind, 0, 0}, program->data, program->extra};
    for (const auto& [key, kept] : library.objects) {
        const sysex::ObjectKind* kind = sysex::object_kind(key.kind);
        if (key.stored || !kind || !kind->write_mode) continue;
        // The last part that fits stays, and an unfit one after it does not displace it: lengths
        // 2628, 2628, 100 for a Combination leave the second.
        if (auto dump = sysex::parse(kept.message); dump && fits_length(*kind, dump->data.size()))
            found[key.kind] = {{key.kind, 0, 0}, std::move(dump->data), dump->extra};  // later parts came later
    }
    std::vector<StoredObject> buffers;
    for (auto& [kind, buffer] : found) buffers.push_back(std::move(buffer));
    return buffers;
}

std::vector<std::string> left_out(const Library& library) {
    std::vector<std::string> sentences;
    // The inner loop moves `at` past the whole run of one address. It runs at least once, as `key`
    // was read from `at`, so the outer loop needs no step of its own and `size` is set by the time
    // it is read.
    for (auto at = library.objects.begin(); at != library.objects.end();) {
        ObjectKey key = at->first;
        const sysex::ObjectKind* kind = sysex::object_kind(key.kind);
        // Ends as the first message's length or, for the edit buffer of a known kind, the first
        // that does not fit: 2628, 100, 2628 for a Combination gives 100. A message that cannot be
        // unpacked counts as 0 bytes.
        std::optional<size_t> size;
        size_t parts = 0;
        for (; at != library.objects.end() && at->first.kind == key.kind && at->first.stored == key.stored &&
               at->first.bank == key.bank && at->first.index == key.index;
             ++at) {
            ++parts;
            const auto dump = sysex::parse(at->second.message);
            const size_t bytes = dump ? dump->data.size() : 0;
            // The parts of an edit buffer are several of them, the last whole one going back:
            // one of another length among them is named.
            if (!size || (!key.stored && kind && fits_length(*kind, *size) && !fits_length(*kind, bytes))) size = bytes;
        }
        if (auto why = why_left_out(key, key.stored ? parts : 1, *size)) sentences.push_back(*why);
    }
    return sentences;
}

}  // namespace library
