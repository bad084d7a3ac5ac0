// Arbitrary bytes as the start of an .M50all file padded out to the factory set's size.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "library/library.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> file(3902758, 0);
    std::memcpy(file.data(), bytes, std::min(size, file.size()));
    library::Library library;
    auto loaded = library.absorb_m50all(file, "fuzz.M50all");
    const bool header = size >= 20 && std::memcmp(bytes, "tra ", 4) == 0 && std::memcmp(bytes + 16, "KM50", 4) == 0;
    if (loaded.ok() != header) std::abort();
    if (loaded && library.occupied() != sysex::kSlots) std::abort();
    if (loaded) library.slots[0]->name();
    return 0;
}
