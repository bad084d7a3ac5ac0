#pragma once
// "Add to this set": a file's Combinations and the Programs they play, brought into a set
// without overwriting anything. A Program goes where an identical sound already is (the
// collection's identity: the data without the name), otherwise into an empty slot, and
// the Combinations are re-pointed to where their Programs went.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "library/library.hpp"
#include "library/timbres.hpp"

namespace collection {

struct AddPlan {
    library::Relocation programs;            // the file's Program slot → the set's slot
    std::vector<size_t> copied;              // the file's Program slots copied in; the others are there already
    std::map<size_t, size_t> combinations;   // the file's Combination slot → the set's
    std::vector<size_t> missing;             // slots the Combinations name that the file holds no Program in
    std::vector<size_t> in_set;              // the file's Program slots whose sound the set has already
    std::vector<size_t> repeated;            // the file's Program slots whose sound an earlier one of the file has
};

// Each Program the file's Combinations name (with those the Programs' drum tracks name),
// in slot order, goes where the set or an earlier copy has the same sound, else into the
// set's first empty slot; each Combination into the set's first empty Combination slot.
// An error saying why when the set has too few empty slots: then nothing is to change.
common::Expected<AddPlan> plan_add(const library::Library& set, const library::Library& file);

// What the plan brings in without a slot of its own, for the status line: "1 Program the set
// has already; 1 Program the same as another of the file". Empty when every Program is copied.
std::string shared_text(const AddPlan& plan);

// The question asked before adding a file whose Combinations play slots it holds no Program
// in (plan.missing): added, they would play whatever the set holds there.
std::string missing_text(const AddPlan& plan, std::string_view file_name);

// Carries the plan out on the set: the Programs copied, the Combinations re-pointed and filed.
void add_to(library::Library& set, const library::Library& file, const AddPlan& plan);

}  // namespace collection
