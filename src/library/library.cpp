#include "library/library.hpp"

#include <algorithm>
#include <cstring>

namespace library {

namespace {

constexpr uint8_t kM50allExtra = 0x20;

}  // namespace

Program* Library::at(size_t bank, size_t number) {
    if (bank >= sysex::kBanks || number >= sysex::kPerBank) return nullptr;
    auto& slot = slots[bank * sysex::kPerBank + number];
    return slot ? &*slot : nullptr;
}

const Program* Library::at(size_t bank, size_t number) const {
    return const_cast<Library*>(this)->at(bank, number);
}

size_t Library::occupied() const {
    return static_cast<size_t>(std::count_if(slots.begin(), slots.end(), [](const auto& slot) { return slot.has_value(); }));
}

void Library::absorb_dump(sysex::Dump dump, const std::string& origin, ImportSummary& summary) {
    if (!sysex::is_whole_program(dump)) return;
    Program program{std::move(dump.data), origin, dump.extra};
    if (!dump.stored) {
        summary.edit_buffer = std::move(program);
        return;
    }
    slots[dump.bank * sysex::kPerBank + dump.number] = std::move(program);
    summary.stored++;
}

ImportSummary Library::absorb_sysex(std::span<const uint8_t> bytes, const std::string& origin) {
    ImportSummary summary;
    size_t from = 0;
    for (sysex::Message message; !(message = sysex::next_message(bytes, from)).empty();) {
        // A longer message holds no Program: skipped unread, it costs no memory.
        if (message.size() > sysex::kStoredProgramDumpSize) continue;
        if (auto dump = sysex::parse(message)) absorb_dump(std::move(*dump), origin, summary);
    }
    return summary;
}

common::Expected<ImportSummary> Library::absorb_m50all(std::span<const uint8_t> bytes, const std::string& origin) {
    if (bytes.size() != kM50allSize)
        return common::Error{"This .M50all file has a layout the editor does not know yet (only files the size of "
                             "Korg's factory set are read)."};
    if (std::memcmp(bytes.data(), "tra ", 4) != 0 || std::memcmp(bytes.data() + 16, "KM50", 4) != 0)
        return common::Error{"This .M50all file has the size of Korg's factory set but not its signature "
                             "(\"tra \" at the start, \"KM50\" at byte 16); it may be damaged."};
    for (size_t i = 0; i < sysex::kSlots; i++) {
        const auto start = bytes.begin() + kM50allPrograms + i * sysex::kProgramSize;
        slots[i] = Program{std::vector<uint8_t>(start, start + sysex::kProgramSize), origin, kM50allExtra};
    }
    return ImportSummary{std::nullopt, sysex::kSlots};
}

}  // namespace library
