#pragma once
// The Programs and Combinations of a loaded file as the command line names them: "A000" …
// "E127", "EDIT" for the edit buffer, "CA000" … "CD127" for Combinations.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/library.hpp"
#include "params/map.hpp"

namespace cli {

struct FileObject {
    std::string slot;                         // "A000", "EDIT" or "CA000"
    size_t order = 0;                         // Programs, the edit buffer, then Combinations
    const params::Object* object = nullptr;   // the map's "program" or "combi"
    std::vector<uint8_t> data;                // unpacked
};

// Where --print and --diff list an object's name, beside the groups' titles.
inline constexpr char kNameGroup[] = "NAME";
inline constexpr char kNameLabel[] = "Name";

// The name an object's data holds (its first 24 bytes, as the editor shows it).
std::string name_of(const FileObject& object);

// The slot as Patchwell writes it ("b5" is no slot, "b005" is "B005", "ca005" is "CA005");
// nothing when the text names none.
std::optional<std::string> normal_slot(const std::string& text);
bool is_edit(const std::string& slot);
bool is_combination(const std::string& slot);
// "Program" or "Combination": what a slot holds.
std::string kind_in(const std::string& slot);

// Every Program in slot order, then the edit buffer, then every Combination in slot order.
std::vector<FileObject> objects_in(const library::Library& library, const std::optional<library::Program>& edit_buffer);

}  // namespace cli
