/*
 * Turns a file into library contents and the library back into messages. load_file first tries the
 * factory set's layout by reading two ranges, then falls back to the whole file and hands it to
 * absorb_m50all or absorb_sysex, which fill the library. messages() goes the other way, re-packing
 * slots and readdressing kept dumps to one channel. The bits unused_bits takes at import are put
 * back by put_unused_bits here, so both must be given the same data size.
 */
#include <algorithm>

#include "common/ascii.hpp"
#include "common/files.hpp"
#include "common/path_text.hpp"
#include "common/utf8.hpp"
#include "library/library.hpp"
#include "sysex/device.hpp"

namespace library {

namespace {

// No M50 file comes near this; it keeps a device or an endless stream from eating memory.
constexpr size_t kLargestFile = 256 << 20;
// Far more dumps than the M50 has objects (3229 with both kinds of pattern); each kept dump
// costs some bytes besides its own, so a file of countless tiny dumps is refused up front.
constexpr size_t kMostDumps = 1 << 16;

// Walks the bytes with the same next_message loop as absorb_sysex but reads heads alone, so
// load_file can check the limit before anything is filed.
size_t count_dumps(std::span<const uint8_t> bytes) {
    size_t count = 0;
    size_t from = 0;
    for (sysex::Message message; !(message = sysex::next_message(bytes, from)).empty();)
        if (sysex::parse_head(message)) count++;
    return count;
}

bool named_m50all(const std::filesystem::path& path) {
    return common::ascii::lower(path.extension().string()) == ".m50all";
}

}  // namespace

uint8_t unused_bits(sysex::Message message, size_t data_size) {
    const size_t last_group = data_size % 7;
    // The group's top byte sits before its data bytes and the closing F7.
    if (last_group == 0 || message.size() < last_group + 2) return 0;
    // The low last_group bits belong to the data bytes; the rest of the seven are unused. A
    // Program's 1788 bytes leave 1788 % 7 = 3, so the mask is 0x7F & ~7 = 0x78, and the top byte
    // is fifth from the end: itself, three data bytes, F7.
    const uint8_t unused = static_cast<uint8_t>(0x7F & ~((1u << last_group) - 1));
    return message[message.size() - last_group - 2] & unused;
}

// Needs the finished message, F7 included, because the byte is found from the end. It ORs, so it
// sets bits but clears none, and the mask keeps `bits` off the data's own top bits.
void put_unused_bits(sysex::Bytes& message, size_t data_size, uint8_t bits) {
    const size_t last_group = data_size % 7;
    if (last_group == 0 || message.size() < last_group + 2) return;
    const uint8_t unused = static_cast<uint8_t>(0x7F & ~((1u << last_group) - 1));
    message[message.size() - last_group - 2] |= bits & unused;
}

std::string display_name(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return {};
    return common::valid_utf8(common::utf8_of(name));
}

common::Expected<ImportSummary> Library::load_file(const std::filesystem::path& path) {
    const std::string origin = display_name(path);
    // A file of the factory set's size: its header and Programs are read, not the 2.7 MB
    // around them that nothing here uses.
    constexpr size_t kHeader = 20;
    constexpr size_t kPrograms = sysex::kSlots * sysex::kProgramSize;
    if (auto pieces = common::read_ranges(path, kM50allSize, {{0, kHeader}, {kM50allPrograms, kPrograms}})) {
        const std::vector<uint8_t>& header = (*pieces)[0];
        if (std::equal(header.begin(), header.begin() + 4, "tra ") || named_m50all(path))
            return absorb_m50all_parts(header, (*pieces)[1], origin);
    }
    const auto file = common::read_file(path, kLargestFile, origin + " is too large to be an M50 file.");
    if (!file) return common::Error{file.error()};
    const std::span<const uint8_t> bytes = file->bytes();
    // The signature leads to absorb_m50all at any size, so that a set of another size gets the
    // error about its layout. The extension alone counts just at the known size; otherwise the
    // file is tried as SysEx.
    if ((bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "tra ")) ||
        (named_m50all(path) && bytes.size() == kM50allSize))
        return absorb_m50all(bytes, origin);
    if (count_dumps(bytes) > kMostDumps)
        return common::Error{origin + " holds more than " + std::to_string(kMostDumps) +
                             " dumps, far more than an M50 has objects; it is not read."};
    ImportSummary summary = absorb_sysex(bytes, origin);
    // A dump that is filed or kept shows in one of these three, so this error means the library is
    // unchanged. A file with just a Global has kept == 1 and loads.
    if (summary.stored == 0 && !summary.edit_buffer && summary.kept == 0)
        return common::Error{"No M50 Programs found in " + origin + "."};
    return summary;
}

std::vector<sysex::Bytes> Library::messages(uint8_t channel, std::optional<uint8_t> bank) const {
    std::vector<sysex::Bytes> messages;
    const size_t first = bank ? *bank : 0;
    // Bank 1 gives the range 1 to 2; a bank past the last gives an empty range and so no messages.
    const size_t last = bank ? std::min<size_t>(*bank + 1, sysex::kBanks) : sysex::kBanks;
    for (size_t b = first; b < last; b++) {
        for (size_t number = 0; number < sysex::kPerBank; number++) {
            const Program* program = at(b, number);
            if (!program) continue;
            const sysex::Slot slot{static_cast<uint8_t>(b), static_cast<uint8_t>(number)};
            messages.push_back(sysex::program_dump(channel, slot, program->data, program->extra));
            put_unused_bits(messages.back(), program->data.size(), program->unused_bits);
        }
    }
    if (bank) return messages;
    // Kept dumps go out on the channel of the rest, so that a file talks to one M50.
    const auto on_channel = [channel](sysex::Bytes message) {
        // The third byte carries the channel in its low four bits, counted from 0: channel 4 gives
        // 0x34. The lambda changes its own copy, not the library's.
        message[2] = static_cast<uint8_t>(0x30 | (channel & 0x0F));
        return message;
    };
    for (size_t slot = 0; slot < combinations.size(); ++slot) {
        const std::optional<Program>& combination = combinations[slot];
        if (!combination) continue;
        // Turns the slot index back into an address: with 128 numbers to a bank, slot 130 is bank
        // 1, number 2.
        const sysex::ObjectAddress address{sysex::kCombinationObject.kind, static_cast<uint8_t>(slot / sysex::kPerBank),
                                           slot % sysex::kPerBank};
        messages.push_back(sysex::Dump::stored_at(address, combination->data, combination->extra).to_message(channel));
        put_unused_bits(messages.back(), combination->data.size(), combination->unused_bits);
    }
    for (const auto& [key, kept] : objects) messages.push_back(on_channel(kept.message));
    return messages;
}

std::map<uint8_t, size_t> Library::other_objects() const {
    std::map<uint8_t, size_t> counts;
    for (const auto& combination : combinations)
        if (combination) counts[sysex::kCombinationObject.kind]++;
    // keep() numbers the parts of an address from 0, so part 0 stands for the whole object.
    for (const auto& [key, kept] : objects)
        if (key.part == 0) counts[key.kind]++;
    return counts;
}

std::vector<std::string> Library::other_counts() const {
    const std::map<uint8_t, size_t> counts = other_objects();
    std::vector<std::string> words;
    // Walking the table and not the counts sets the order and drops kinds the table lacks.
    for (const sysex::ObjectKind& kind : sysex::kObjectKinds)
        if (const auto found = counts.find(kind.kind); found != counts.end() && kind.kind != sysex::kProgramKind)
            words.push_back(sysex::count_of(found->second, kind));
    return words;
}

}  // namespace library
