#pragma once
// Who plays each Program: the Combinations whose timbres or drum track play it, and the
// Programs whose drum track plays it. Built once per change of the library, so that
// asking about a Program is a look-up.
#include <cstddef>
#include <vector>

#include "library/library.hpp"

namespace library {

struct Users {
    std::vector<size_t> combinations;  // Combination slots (A000 is 0), in slot order
    std::vector<size_t> programs;      // Program slots, in slot order

    bool empty() const { return combinations.empty() && programs.empty(); }
    bool operator==(const Users&) const = default;
};

class UsersIndex {
public:
    UsersIndex() = default;
    // Reads every Combination and Program of the library once. Timbres that are off or
    // play GM or external sounds play no Program of the library; a reference to an empty
    // slot counts, so that a Program put there is shown with its users.
    explicit UsersIndex(const Library& library);

    // Who plays the Program slot (A000 is 0); nobody for a slot out of range.
    const Users& of(size_t program_slot) const;

private:
    std::vector<Users> users_;
};

}  // namespace library
