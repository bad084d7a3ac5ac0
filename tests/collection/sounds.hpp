#pragma once
// Programs and files for the collection tests: sounds told apart by a number, under any name.
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "collection/collection.hpp"
#include "library/fixtures.hpp"
#include "sysex/m50.hpp"

namespace fixtures {

// A Program whose data after the name is set by `sound` alone.
inline Bytes sound_data(uint32_t sound, const std::string& name) {
    Bytes data(sysex::kProgramSize, 0);
    for (size_t i = sysex::kNameLength; i < data.size(); i++) data[i] = static_cast<uint8_t>((i * 31 + sound) & 0x7F);
    std::memcpy(data.data() + sysex::kNameLength, &sound, sizeof sound);
    for (size_t i = 0; i < sysex::kNameLength; i++) data[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : ' ';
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
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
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

}  // namespace fixtures
