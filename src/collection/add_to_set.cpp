/*
 * Brings one library's Combinations into another in two steps joined by an AddPlan. plan_add reads
 * both libraries and settles each destination without changing either; add_to then writes to those
 * destinations. The plan holds bare slot numbers, so both libraries must stay as they were between
 * the two calls. shared_text and missing_text only put the plan's lists into words.
 */
#include "collection/add_to_set.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>

#include "collection/identity.hpp"
#include "library/with_programs.hpp"

namespace collection {

namespace {

// The slots that hold nothing, in order.
template <class Slots>
std::vector<size_t> empty_slots(const Slots& slots) {
    std::vector<size_t> empty;
    for (size_t i = 0; i < slots.size(); i++)
        if (!slots[i]) empty.push_back(i);
    return empty;
}

std::string slots_text(size_t count, const char* kind) {
    return std::to_string(count) + " empty " + kind + (count == 1 ? " slot" : " slots");
}

}  // namespace

common::Expected<AddPlan> plan_add(const library::Library& set, const library::Library& file) {
    std::vector<size_t> chosen;
    for (size_t c = 0; c < file.combinations.size(); c++)
        if (file.combinations[c]) chosen.push_back(c);
    // Slot numbers here are still the file's own: add_to looks the same numbers up in file.slots.
    const library::Library travelling = library::with_programs(file, chosen);

    AddPlan plan;
    for (size_t c : chosen)
        for (size_t slot : library::slots_named(file.combinations[c]->data))
            if (!file.slots[slot]) plan.missing.push_back(slot);
    // Several Combinations may name the same empty slot. Sorting comes first because unique only
    // drops equal neighbours.
    std::sort(plan.missing.begin(), plan.missing.end());
    plan.missing.erase(std::unique(plan.missing.begin(), plan.missing.end()), plan.missing.end());

    // The set's sounds by the hash of their body, the copies planned joining them.
    struct Sound {
        size_t slot;
        // A view into the set or into travelling, not a copy; both outlive the map.
        std::span<const uint8_t> body;
    };
    // Different sounds may share a hash, so several entries per key are kept and the bytes
    // themselves decide below.
    std::unordered_multimap<int64_t, Sound> sounds;
    for (size_t slot = 0; slot < set.slots.size(); slot++)
        if (set.slots[slot]) sounds.emplace(body_hash(body(set.slots[slot]->data)), Sound{slot, body(set.slots[slot]->data)});
    const std::vector<size_t> empty = empty_slots(set.slots);
    size_t used = 0;
    for (size_t slot = 0; slot < travelling.slots.size(); slot++) {
        if (!travelling.slots[slot]) continue;
        const auto wanted = body(travelling.slots[slot]->data);
        const int64_t hash = body_hash(wanted);
        const auto [first, last] = sounds.equal_range(hash);
        const auto same = std::find_if(first, last, [&](const auto& entry) {
            return std::equal(wanted.begin(), wanted.end(), entry.second.body.begin(), entry.second.body.end());
        });
        if (same != last) {
            // A match in a filled slot of the set was there before; any other match is a copy
            // planned earlier in this loop, whose slot is still empty. The size test comes first
            // because that slot may be kSlots, which is no index.
            plan.programs[slot] = same->second.slot;
            (same->second.slot < set.slots.size() && set.slots[same->second.slot] ? plan.in_set : plan.repeated)
                .push_back(slot);
            continue;
        }
        // A sound the file holds twice needs one slot, even when there is none: the count says so.
        const size_t to = used < empty.size() ? empty[used] : sysex::kSlots;
        sounds.emplace(hash, Sound{to, wanted});
        plan.programs[slot] = to;
        plan.copied.push_back(slot);
        used++;
    }
    // By now used counts every slot needed, even past the empty ones: three new sounds with two
    // empty slots give 3 here. Returning also keeps a plan with kSlots as a destination from
    // getting out.
    if (used > empty.size())
        return common::Error{"Not added: the Combinations play " + std::to_string(used) +
                             (used == 1 ? " Program" : " Programs") + " this set does not have, and it has only " +
                             slots_text(empty.size(), "Program") + "."};
    const std::vector<size_t> empty_combinations = empty_slots(set.combinations);
    if (chosen.size() > empty_combinations.size())
        return common::Error{"Not added: " + std::to_string(chosen.size()) +
                             (chosen.size() == 1 ? " Combination needs " : " Combinations need ") + "a slot each, and this set has only " +
                             slots_text(empty_combinations.size(), "Combination") + "."};
    // Paired in order: Combinations 4 and 9 with empty slots 0 and 7 become 4 to 0 and 9 to 7. The
    // check above ensures there are enough.
    for (size_t i = 0; i < chosen.size(); i++) plan.combinations[chosen[i]] = empty_combinations[i];
    return plan;
}

std::string shared_text(const AddPlan& plan) {
    std::string text;
    const auto count = [](size_t n) { return std::to_string(n) + (n == 1 ? " Program" : " Programs"); };
    if (!plan.in_set.empty()) text = count(plan.in_set.size()) + " the set has already";
    if (!plan.repeated.empty())
        text += (text.empty() ? "" : "; ") + count(plan.repeated.size()) + " the same as another of the file";
    return text;
}

std::string missing_text(const AddPlan& plan, std::string_view file_name) {
    constexpr size_t kNamed = 5;
    std::string slots;
    for (size_t i = 0; i < plan.missing.size() && i < kNamed; i++) {
        // True only when every slot gets named: two read "X and Y", while of seven, five are
        // parted by commas and " and 2 more" follows.
        const bool last = i + 1 == plan.missing.size();
        slots += (i == 0 ? "" : last ? " and " : ", ") + sysex::Slot::at(plan.missing[i]).name();
    }
    if (plan.missing.size() > kNamed) slots += " and " + std::to_string(plan.missing.size() - kNamed) + " more";
    const bool one = plan.missing.size() == 1;
    return "The Combinations of " + std::string(file_name) + " play " + slots + ", which the file holds no Program in" +
           ". Added, they would play whatever this set holds " + (one ? "in that slot." : "in those slots.");
}

void add_to(library::Library& set, const library::Library& file, const AddPlan& plan) {
    for (size_t slot : plan.copied) {
        std::optional<library::Program>& copy = set.slots[plan.programs.at(slot)];
        copy = file.slots[slot];
        // A Program can name other Programs for its drum track, so its copy needs the new slots
        // too. The file's own data stays as it was.
        library::repoint_program(copy->data, plan.programs);
    }
    for (const auto& [from, to] : plan.combinations) {
        std::optional<library::Program>& combination = set.combinations[to];
        combination = file.combinations[from];
        // Uses the whole mapping, including Programs that were not copied because the set had
        // their sound already.
        if (combination) library::repoint_combination(combination->data, plan.programs);
    }
}

}  // namespace collection
