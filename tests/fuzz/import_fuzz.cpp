// Arbitrary bytes as the contents of a file, read as a .syx stream and as an .M50all file.
#include <cstdint>
#include <cstdlib>

#include "library/library.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::span<const uint8_t> input(bytes, size);
    library::Library library;
    const auto summary = library.absorb_sysex(input, "fuzz.syx");
    if (summary.stored > 0 && library.occupied() == 0) std::abort();
    for (const auto& slot : library.slots)
        if (slot && slot->data.size() != sysex::kProgramSize) std::abort();
    if (summary.edit_buffer) summary.edit_buffer->name();

    library.absorb_m50all(input, "fuzz.M50all");
    return 0;
}
