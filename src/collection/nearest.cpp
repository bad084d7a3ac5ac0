#include "collection/nearest.hpp"

#include <algorithm>
#include <span>
#include <tuple>

#include "collection/identity.hpp"
#include "collection/similarity.hpp"

namespace collection {

namespace {

// The list's order: same voice first, then fewer bytes differing, then by name.
auto order(const Near& near) { return std::tuple(!near.same_voice, near.distance, std::string_view(near.name), near.sound); }

std::span<const uint8_t> blob_of(sqlite3_value* value) {
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_value_blob(value));
    return {bytes, bytes ? static_cast<size_t>(sqlite3_value_bytes(value)) : 0};
}

void signature_function(sqlite3_context* context, int, sqlite3_value** values) {
    const std::vector<uint8_t> bytes = signature(blob_of(values[0]));
    sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void voice_function(sqlite3_context* context, int, sqlite3_value** values) {
    const auto kind = static_cast<uint8_t>(sqlite3_value_int64(values[0]));
    sqlite3_result_int64(context, voice(kind, blob_of(values[1])));
}

void sub_category_function(sqlite3_context* context, int, sqlite3_value** values) {
    const auto kind = static_cast<uint8_t>(sqlite3_value_int64(values[0]));
    sqlite3_result_int64(context, sub_category(kind, blob_of(values[1])));
}

}  // namespace

int nearest(Connection& db, int64_t sound, size_t limit, Nearest& into) {
    into = {};
    Statement chosen(db.get(), "SELECT kind, body FROM sounds WHERE id = ?1");
    Statement likeness(db.get(), "SELECT sound, voice, signature FROM likeness WHERE kind = ?1");
    Statement read(db.get(),
                   "SELECT body, (SELECT name FROM names WHERE sound = ?1 ORDER BY id LIMIT 1) FROM sounds WHERE id = ?1");
    if (!chosen.prepared() || !likeness.prepared() || !read.prepared()) return sqlite3_errcode(db.get());

    chosen.bind(1, sound);
    int code = chosen.step();
    if (code == SQLITE_DONE) return SQLITE_NOTFOUND;
    if (code != SQLITE_ROW) return code;
    const auto kind = chosen.integer(0);
    const auto body = chosen.blob(1);
    const std::vector<uint8_t> mine(body.begin(), body.end());
    const std::vector<uint8_t> my_signature = signature(mine);
    const int64_t my_voice = voice(static_cast<uint8_t>(kind), mine);

    // Every other sound of the kind by the least its distance can be: its voice's group
    // first, then the number of signature bytes that differ, ascending.
    const size_t most = my_signature.size() + 1;
    std::vector<std::vector<int64_t>> by_least(2 * most);
    likeness.bind(1, kind);
    while ((code = likeness.step()) == SQLITE_ROW) {
        const int64_t other = likeness.integer(0);
        if (other == sound) continue;
        const bool same_voice = likeness.integer(1) == my_voice;
        const size_t least = std::min(distance(my_signature, likeness.blob(2)), most - 1);
        by_least[(same_voice ? 0 : most) + least].push_back(other);
    }
    if (code != SQLITE_DONE) return code;

    // Compared byte for byte in that order, until no sound left can come before the last
    // one kept.
    const auto settled = [&](bool same_voice, size_t least) {
        if (limit == 0) return true;
        if (into.sounds.size() < limit) return false;
        const Near& last = into.sounds.back();
        return std::tuple(!same_voice, least) > std::tuple(!last.same_voice, last.distance);
    };
    size_t compared = 0;
    for (size_t bucket = 0; bucket < by_least.size(); bucket++) {
        const bool same_voice = bucket < most;
        const size_t least = bucket % most;
        for (int64_t other : by_least[bucket]) {
            if (settled(same_voice, least)) return SQLITE_OK;
            if (compared++ == kMostCompared) {
                into.exact = false;
                return SQLITE_OK;
            }
            read.bind(1, other);
            if ((code = read.step()) != SQLITE_ROW) return code == SQLITE_DONE ? SQLITE_CORRUPT : code;
            Near near{other, distance(mine, read.blob(0)), same_voice, read.text(1)};
            read.reset();
            const auto at = std::upper_bound(into.sounds.begin(), into.sounds.end(), near,
                                             [](const Near& a, const Near& b) { return order(a) < order(b); });
            into.sounds.insert(at, std::move(near));
            if (into.sounds.size() > limit) into.sounds.pop_back();
        }
    }
    return SQLITE_OK;
}

int add_likeness_functions(Connection& db) {
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int code = sqlite3_create_function_v2(db.get(), "sound_signature", 1, kFlags, nullptr, signature_function, nullptr,
                                          nullptr, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_create_function_v2(db.get(), "sound_voice", 2, kFlags, nullptr, voice_function, nullptr, nullptr,
                                          nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_create_function_v2(db.get(), "sound_sub_category", 2, kFlags, nullptr, sub_category_function,
                                          nullptr, nullptr, nullptr);
    return code;
}

}  // namespace collection
