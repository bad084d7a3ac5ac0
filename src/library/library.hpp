#pragma once
// The Programs the editor holds, and reading them from files.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/expected.hpp"
#include "sysex/sysex.hpp"

namespace library {

// The layout of the factory set that Korg's older editor writes.
inline constexpr size_t kM50allSize = 3902758;
inline constexpr size_t kM50allPrograms = 0x19AC20;

struct Program {
    std::vector<uint8_t> data;  // 1788 unpacked bytes; 0-23 are the name
    std::string origin;         // file name, or "M50"
    uint8_t extra = 0;          // header byte of the dump it came in

    std::string name() const;
    void set_name(std::string_view text);
};

struct ImportSummary {
    std::optional<Program> edit_buffer;
    size_t stored = 0;
};

struct Library {
    std::vector<std::optional<Program>> slots = std::vector<std::optional<Program>>(sysex::kSlots);

    Program* at(size_t bank, size_t number);
    const Program* at(size_t bank, size_t number) const;
    size_t occupied() const;

    void absorb_dump(sysex::Dump dump, const std::string& origin, ImportSummary& summary);
    ImportSummary absorb_sysex(std::span<const uint8_t> bytes, const std::string& origin);
    common::Expected<ImportSummary> absorb_m50all(std::span<const uint8_t> bytes,
                                                  const std::string& origin);
    common::Expected<ImportSummary> load_file(const std::filesystem::path& path);

    // Stored-object dumps of every occupied slot, bank by bank (files.cpp).
    std::vector<sysex::Bytes> messages(uint8_t channel, std::optional<uint8_t> bank) const;
};

// The last component of a path as display text, invalid UTF-8 replaced by U+FFFD.
std::string display_name(const std::filesystem::path& path);

}  // namespace library
