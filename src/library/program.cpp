/*
 * Reads and writes the name at the start of an object's data as printable ASCII padded with
 * spaces; other characters read as spaces and are left out on writing.
 */
#include "library/library.hpp"

#include <algorithm>

namespace library {

namespace {

bool printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

std::string Program::name() const {
    std::string name(data.begin(), data.begin() + std::min(sysex::kNameLength, data.size()));
    for (char& c : name)
        if (!printable(static_cast<unsigned char>(c))) c = ' ';
    // For an all-blank name the search gives npos, and npos + 1 wraps to 0, which erases
    // everything.
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

void Program::set_name(std::string_view text) {
    const size_t length = std::min(sysex::kNameLength, data.size());
    size_t written = 0;
    for (char c : text) {
        if (written == length) break;
        if (printable(static_cast<unsigned char>(c))) data[written++] = static_cast<uint8_t>(c);
    }
    std::fill(data.begin() + written, data.begin() + length, ' ');
}

}  // namespace library
