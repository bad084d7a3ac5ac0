#pragma once
// Programs and files for the collection tests: sounds told apart by a number, under any name.
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "collection/collection.hpp"
#include "common/path_text.hpp"
#include "support/dumps.hpp"
#include "support/programs.hpp"
#include "sysex/m50.hpp"

namespace fixtures {

// A Program whose data after the name is set by `sound` alone.
inline Bytes sound_data(uint32_t sound, const std::string& name) {
    Bytes data(sysex::kProgramSize, 0);
    for (size_t i = sysex::kNameLength; i < data.size(); i++) data[i] = static_cast<uint8_t>((i * 31 + sound) & 0x7F);
    std::memcpy(data.data() + sysex::kNameLength, &sound, sizeof sound);
    return programs::with_name(std::move(data), name);
}

// The Program with its Category field (PROGRAM COMMON) set.
inline Bytes with_category(Bytes data, uint8_t category) {
    data[828] = category;
    return data;
}

// The Program with its Sub Category field (PROGRAM COMMON, the low three bits) set.
inline Bytes with_sub_category(Bytes data, uint8_t sub_category) {
    data[829] = static_cast<uint8_t>((data[829] & ~0x07) | sub_category);
    return data;
}

// Programs held for a call to Collection::add.
struct Batch {
    std::vector<std::string> slots;
    std::vector<Bytes> data;
    std::vector<collection::Seen> seen;

    std::span<const collection::Seen> programs() {
        seen.clear();
        for (size_t i = 0; i < data.size(); i++) seen.push_back({slots[i], data[i]});
        return seen;
    }
};

inline Batch batch(std::initializer_list<std::pair<std::string, Bytes>> programs) {
    Batch b;
    for (const auto& [slot, data] : programs) {
        b.slots.push_back(slot);
        b.data.push_back(data);
    }
    return b;
}

inline collection::Source file(const std::string& path) { return {collection::Source::Kind::File, path, 1700000000}; }

// One value from fixed SQL on a file of its own connection, as another program would read it.
inline std::string query_text(const std::filesystem::path& db, const char* sql) {
    sqlite3* handle = nullptr;
    std::string result = "(no answer)";
    if (sqlite3_open_v2(common::utf8_of(db).c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else
            result = sqlite3_errmsg(handle);
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return result;
}

// Sounds 1 … count in one file "/kept.syx", their data spread over several pages of the file.
inline void fill(const std::filesystem::path& db, uint32_t count) {
    Batch programs;
    for (uint32_t sound = 1; sound <= count; sound++) {
        programs.slots.push_back(sysex::slot_name(0, sound - 1));
        programs.data.push_back(sound_data(sound, "Kept " + std::to_string(sound)));
    }
    auto store = collection::Collection::open(db);
    if (store) store->add(file("/kept.syx"), programs.programs());
}

// Overwrites with junk the page of the file that holds the data of `sound` (sound_data), as a
// failing disk would; false when that data is not in the file.
inline bool damage_page_of(const std::filesystem::path& db, uint32_t sound) {
    constexpr size_t kPage = 4096;  // SQLite's page size
    std::string bytes;
    {
        std::ifstream in(db, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const Bytes data = sound_data(sound, "");
    const std::string body(data.begin() + sysex::kNameLength, data.begin() + sysex::kNameLength + 64);
    const size_t at = bytes.find(body);
    if (at == std::string::npos) return false;
    std::fstream out(db, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(at / kPage * kPage));
    const std::string junk(kPage, '\x5a');
    out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    return static_cast<bool>(out);
}

}  // namespace fixtures
