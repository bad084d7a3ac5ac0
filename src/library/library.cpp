/*
 * Files incoming data into the library. A SysEx dump first goes to file_in_slot, which takes whole
 * Programs and whole stored Combinations; what it turns down goes to keep(), which holds the
 * message under its address. The factory set skips both and fills the Program slots directly. One
 * ImportSummary runs through an import: it counts the results and, in `parts`, tells keep() which
 * addresses were already met.
 */
#include "library/library.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace library {

namespace {

// Programs in a .M50all file come without a dump header, so they get this as the extra byte that
// messages() sends.
constexpr uint8_t kM50allExtra = 0x20;
constexpr size_t kLargestSlotDump =
    std::max(sysex::kStoredProgramDumpSize, sysex::stored_dump_size(sysex::kCombinationObject.size));

}  // namespace

Program* Library::at(size_t bank, size_t number) {
    if (bank >= sysex::kBanks || number >= sysex::kPerBank) return nullptr;
    auto& slot = slots[sysex::Slot::index_of(bank, number)];
    return slot ? &*slot : nullptr;
}

const Program* Library::at(size_t bank, size_t number) const {
    // Relies on the other at() changing nothing in the library.
    return const_cast<Library*>(this)->at(bank, number);
}

size_t Library::occupied() const {
    return static_cast<size_t>(std::count_if(slots.begin(), slots.end(), [](const auto& slot) { return slot.has_value(); }));
}

// True means the data was moved out of `dump`; false leaves it whole, as the callers still need it
// for keep(). A later dump for a slot replaces the earlier one, yet both are counted: two dumps of
// one Program slot make stored 2.
bool Library::file_in_slot(sysex::Dump& dump, const std::string& origin, ImportSummary& summary, uint8_t unused_bits) {
    if (dump.stored && sysex::fills_slot(dump, sysex::kCombinationObject)) {
        summary.kept++;
        combinations[sysex::Slot::index_of(dump.bank, dump.index())] =
            Program{std::move(dump.data), origin, dump.extra, unused_bits};
        return true;
    }
    if (!sysex::is_whole_program(dump)) return false;
    Program program{std::move(dump.data), origin, dump.extra, unused_bits};
    // The edit buffer goes to the summary, not the library; the last one in an import wins.
    if (!dump.stored) {
        summary.edit_buffer = std::move(program);
        return true;
    }
    slots[dump.slot().index()] = std::move(program);
    summary.stored++;
    return true;
}

std::optional<sysex::Bytes> Library::combination_data(size_t slot) const {
    if (slot >= combinations.size() || !combinations[slot]) return std::nullopt;
    return combinations[slot]->data;
}

// Needs the same summary for the whole import. Three messages for one address then become parts 0,
// 1 and 2; with a fresh summary for each, `seen` would start at 0 again and each message would
// erase the one before.
void Library::keep(const sysex::Dump& head, sysex::Bytes message, const std::string& origin,
                   ImportSummary& summary) {
    summary.kept++;
    const ObjectKey first{head.kind, head.stored, head.bank, head.index(), 0};
    size_t& seen = summary.parts[first];
    // A new import of an address replaces what an earlier one left there, every part of it.
    if (seen == 0) {
        // `part` is the last member ObjectKey compares, so the range from first to last holds the
        // parts of this address and nothing else.
        const ObjectKey last{first.kind, first.stored, first.bank, first.index, SIZE_MAX};
        objects.erase(objects.lower_bound(first), objects.upper_bound(last));
    }
    ObjectKey key = first;
    key.part = seen++;
    objects.insert_or_assign(key, KeptDump{std::move(message), origin});
}

void Library::absorb_dump(sysex::Dump dump, const std::string& origin, ImportSummary& summary) {
    if (file_in_slot(dump, origin, summary)) return;
    sysex::Bytes message;
    if (dump.header.empty()) {
        // Channel 0 will do, since messages() sets the save's channel.
        message = dump.to_message(0);
    } else {  // the header as it came
        const sysex::Bytes packed = sysex::pack7(dump.data);
        message = dump.header;
        message.insert(message.end(), packed.begin(), packed.end());
        message.push_back(0xF7);
    }
    keep(dump, std::move(message), origin, summary);
}

ImportSummary Library::absorb_sysex(std::span<const uint8_t> bytes, const std::string& origin) {
    ImportSummary summary;
    size_t from = 0;
    for (sysex::Message message; !(message = sysex::next_message(bytes, from)).empty();) {
        // A message longer than any object filed in a slot is kept without being unpacked.
        std::optional<sysex::Dump> dump =
            message.size() <= kLargestSlotDump ? sysex::parse(message) : sysex::parse_head(message);
        // The unused bits are worked out before file_in_slot moves the data out, while its size
        // can still be read. Messages that are no dumps are passed over.
        if (!dump || file_in_slot(*dump, origin, summary, unused_bits(message, dump->data.size()))) continue;
        keep(*dump, sysex::Bytes(message.begin(), message.end()), origin, summary);
    }
    return summary;
}

common::Expected<ImportSummary> Library::absorb_m50all(std::span<const uint8_t> bytes, const std::string& origin) {
    // Must come before first() and subspan(), whose behaviour is undefined past the end of a span.
    if (bytes.size() != kM50allSize)
        return common::Error{"This .M50all file has a layout the editor does not know yet (only files the size of "
                             "Korg's factory set are read)."};
    return absorb_m50all_parts(bytes.first(20), bytes.subspan(kM50allPrograms, sysex::kSlots * sysex::kProgramSize),
                               origin);
}

common::Expected<ImportSummary> Library::absorb_m50all_parts(std::span<const uint8_t> header,
                                                             std::span<const uint8_t> programs,
                                                             const std::string& origin) {
    // The checks come before the first slot is written, so a refused set leaves the library as it
    // was.
    if (header.size() < 20 || programs.size() != sysex::kSlots * sysex::kProgramSize ||
        std::memcmp(header.data(), "tra ", 4) != 0 || std::memcmp(header.data() + 16, "KM50", 4) != 0)
        return common::Error{"This .M50all file has the size of Korg's factory set but not its signature "
                             "(\"tra \" at the start, \"KM50\" at byte 16); it may be damaged."};
    for (size_t i = 0; i < sysex::kSlots; i++) {
        const auto start = programs.begin() + static_cast<std::ptrdiff_t>(i * sysex::kProgramSize);
        slots[i] = Program{std::vector<uint8_t>(start, start + sysex::kProgramSize), origin, kM50allExtra};
    }
    return ImportSummary{std::nullopt, sysex::kSlots};
}

}  // namespace library
