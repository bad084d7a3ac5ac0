#include "collection/programs.hpp"

#include <chrono>

#include "sysex/m50.hpp"

namespace collection {

SeenInFile seen_in(const library::Library& library, const std::optional<library::Program>& edit_buffer) {
    SeenInFile file;
    std::vector<Seen>& seen = file.seen;
    for (size_t bank = 0; bank < sysex::kBanks; ++bank)
        for (size_t number = 0; number < sysex::kPerBank; ++number)
            if (const library::Program* program = library.at(bank, number))
                seen.push_back({sysex::slot_name(bank, number), program->data});
    if (edit_buffer) seen.push_back({"EDIT", edit_buffer->data});
    // Reserved first, so that the spans into it stay where they point.
    file.unpacked.reserve(library.combinations.size());
    for (size_t slot = 0; slot < library.combinations.size(); ++slot) {
        auto data = library.combination_data(slot);
        if (!data) continue;
        file.unpacked.push_back(std::move(*data));
        const sysex::Slot place = sysex::Slot::at(slot);
        seen.push_back({sysex::combination_slot_name(place.bank, place.number), file.unpacked.back(),
                        sysex::kCombinationObject.kind});
    }
    return file;
}

Source file_source(const std::filesystem::path& path) {
    // The file really read: through folder links, ".." leaves the folder the link points to.
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error) real = std::filesystem::absolute(path, error).lexically_normal();
    if (error) real = path;
    Source source{Source::Kind::File, real.string(), std::nullopt};
    const auto modified = std::filesystem::last_write_time(path, error);
    if (!error) {
        const auto seconds = std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(modified));
        source.modified = static_cast<int64_t>(seconds.time_since_epoch().count());
    }
    return source;
}

}  // namespace collection
