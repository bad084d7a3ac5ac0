#include "collection/collection.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <thread>
#include <unordered_map>

#include "collection/errors.hpp"
#include "collection/identity.hpp"
#include "collection/nearest.hpp"
#include "collection/schema.hpp"
#include "collection/similarity.hpp"
#include "collection/sqlite.hpp"
#include "common/ascii.hpp"
#include "common/path_text.hpp"
#include "sysex/m50.hpp"

namespace collection {

namespace {
// A kind parameter that matches sounds of every kind.
constexpr int64_t kEveryKind = -1;
}  // namespace

namespace {

// While another program holds the write lock, the lock is tried again this often.
constexpr std::chrono::milliseconds kRetry{10};
// A statement that may be stopped checks the stop this often (in SQLite's virtual machine steps).
constexpr int kStepsBetweenStops = 1000;
// Texts of fewer characters than a trigram are looked for among the pieces.
constexpr size_t kTrigram = 3;

using common::ascii::lower;

int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

const char* kind_text(Source::Kind kind) { return kind == Source::Kind::M50 ? "M50" : "file"; }

// The ORDER BY of each order, either way: only these texts ever become part of a sort's
// SQL. The sound's id settles every tie, and every term turns round together, so that each
// order is read along its index without sorting.
struct OrderTerms {
    Order order;
    const char* ascending;
    const char* descending;
};
constexpr OrderTerms kOrderTerms[] = {
    {Order::Added, "added, id", "added DESC, id DESC"},
    {Order::Name, "name, id", "name DESC, id DESC"},
    {Order::Category, "category, name, id", "category DESC, name DESC, id DESC"},
    {Order::Seen, "seen, id", "seen DESC, id DESC"},
    {Order::Places, "place_count, id", "place_count DESC, id DESC"},
    {Order::SubCategory, "category, sub_category, name, id", "category DESC, sub_category DESC, name DESC, id DESC"},
};

std::string order_by(Order order, bool descending) {
    for (const OrderTerms& terms : kOrderTerms)
        if (terms.order == order) return descending ? terms.descending : terms.ascending;
    return "id";
}

// A full-text phrase holding the text as it is: quotes doubled, nothing else special.
std::string phrase(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Characters, not bytes, of UTF-8 text: the trigram index counts characters.
size_t characters(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The full-text query for "one of these columns holds the text": the column names are ours,
// the text only ever a quoted phrase.
std::string in_columns(std::string_view text, bool names, bool tags, bool files) {
    std::string columns;
    for (auto [wanted, column] : {std::pair{names, "names"}, std::pair{tags, "tags"}, std::pair{files, "files"}})
        if (wanted) columns += (columns.empty() ? "" : " ") + std::string(column);
    return "{" + columns + "} : " + phrase(text);
}

// A piece as the schema writes it: SQLite's hex() of its bytes in lower case.
std::string piece_word(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string word;
    for (char c : lower(text)) {
        word += kDigits[static_cast<unsigned char>(c) >> 4];
        word += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return word;
}

}  // namespace

struct Collection::State {
    std::filesystem::path file;
    Connection db;
    Waiting waiting;
    std::optional<std::chrono::steady_clock::time_point> wait_began;  // while another program holds the lock
    bool gave_up = false;
    bool writing = false;    // a write is waiting for the lock, not a read
    bool gave_way = false;   // the last write gave way to a read; its wait goes on when it is asked again
    bool checked = false;  // the whole file was checked in this run
    std::string damage;    // once set, nothing more is written

    Statement begin, read_begin, commit, rollback;
    Statement source_insert, source_id;
    Statement sound_by_hash, sound_insert, likeness_insert, name_insert, place_insert;
    Statement sounds_batch, names_batch, tags_batch;
    Statement all_sounds, count_sounds, favourites, sounds_of_category;
    Statement text_matching, pieces_matching, text_matching_kind, pieces_matching_kind;
    Statement places_of, duplicates;
    Statement favourite_set, tag_insert, tag_delete, sound_body;
    Statement data_version, all_tags;

    // Every sound of a kind in one order, read once and kept until the sounds change: each
    // search as typed then only picks its own sounds out of it.
    struct Ranking {
        Order order = Order::Added;
        bool descending = false;
        uint8_t kind = 0;
        int64_t version = -1;  // data_version and this run's additions when it was read
        std::vector<int64_t> ids;
    };
    Ranking ranking;
    int64_t additions = 0;  // files and banks this run added: data_version counts only other programs'

    void prepare() {
        sqlite3* d = db.get();
        begin = Statement(d, "BEGIN IMMEDIATE");
        read_begin = Statement(d, "BEGIN DEFERRED");
        commit = Statement(d, "COMMIT");
        rollback = Statement(d, "ROLLBACK");
        source_insert = Statement(d,
            "INSERT INTO sources(kind, path, name) VALUES (?1, ?2, ?3) ON CONFLICT(kind, path) DO NOTHING");
        source_id = Statement(d, "SELECT id FROM sources WHERE kind = ?1 AND path = ?2");
        // "+kind": the kind is checked, not looked up, so that the hash's own index is used.
        sound_by_hash = Statement(d, "SELECT id, body FROM sounds WHERE hash = ?1 AND +kind = ?2");
        sound_insert =
            Statement(d, "INSERT INTO sounds(hash, body, category, added, kind, sub_category) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        likeness_insert = Statement(d, "INSERT INTO likeness(sound, kind, voice, signature) VALUES (?1, ?2, ?3, ?4)");
        name_insert = Statement(d, "INSERT INTO names(sound, name) VALUES (?1, ?2) ON CONFLICT(sound, name) DO NOTHING");
        place_insert = Statement(d,
            "INSERT INTO places(sound, source, slot, name, modified, added) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
            "ON CONFLICT(source, slot, sound, name) DO UPDATE SET modified = excluded.modified");
        // The sounds of a list of ids, given as one JSON array: one statement for a whole page.
        sounds_batch = Statement(d,
            "SELECT sounds.id, sounds.category, sounds.favourite, "
            "(SELECT count(*) FROM places WHERE places.sound = sounds.id), sounds.kind, sounds.seen, sounds.added, "
            "sounds.sub_category "
            "FROM json_each(?1) AS wanted JOIN sounds ON sounds.id = wanted.value");
        names_batch = Statement(d,
            "SELECT names.sound, names.name FROM json_each(?1) AS wanted JOIN names ON names.sound = wanted.value "
            "ORDER BY names.id");
        tags_batch = Statement(d,
            "SELECT tags.sound, tags.tag FROM json_each(?1) AS wanted JOIN tags ON tags.sound = wanted.value "
            "ORDER BY tags.tag");
        // Of one kind (?2, or ?1 where it is the only parameter); a kind of -1 is every kind.
        all_sounds = Statement(d, "SELECT id FROM sounds WHERE ?2 IN (kind, -1) ORDER BY id LIMIT ?1");
        count_sounds = Statement(d, "SELECT count(*) FROM sounds WHERE kind = ?1");
        favourites = Statement(d, "SELECT id FROM sounds WHERE favourite <> 0 AND +kind = ?1 ORDER BY id");
        sounds_of_category = Statement(d, "SELECT id FROM sounds WHERE category = ?1 AND +kind = ?2 AND (?3 IS NULL OR sub_category = ?3) ORDER BY id");
        // Both give each sound once, in order: the index's rowid and the table's key are the sound.
        // The kind is read from the small likeness rows, not from the sounds' own, which hold
        // their data: a search finding thousands would otherwise read every one of them.
        text_matching = Statement(d, "SELECT rowid FROM search_text WHERE search_text MATCH ?1 ORDER BY rowid");
        pieces_matching = Statement(d, "SELECT rowid FROM search_pieces WHERE search_pieces MATCH ?1 ORDER BY rowid");
        text_matching_kind = Statement(d,
            "SELECT search_text.rowid FROM search_text JOIN likeness ON likeness.sound = search_text.rowid "
            "WHERE search_text MATCH ?1 AND likeness.kind = ?2 ORDER BY search_text.rowid");
        pieces_matching_kind = Statement(d,
            "SELECT search_pieces.rowid FROM search_pieces JOIN likeness ON likeness.sound = search_pieces.rowid "
            "WHERE search_pieces MATCH ?1 AND likeness.kind = ?2 ORDER BY search_pieces.rowid");
        places_of = Statement(d,
            "SELECT places.name, places.slot, sources.path, sources.kind, places.modified, places.added "
            "FROM places JOIN sources ON sources.id = places.source WHERE places.sound = ?1 "
            "ORDER BY sources.path, places.slot, places.id");
        // Grouped along the indexes that lead with the sound, rather than counted sound by sound.
        duplicates = Statement(d,
            "SELECT sound FROM names GROUP BY sound HAVING count(*) > 1 "
            "UNION SELECT places.sound FROM places JOIN sources ON sources.id = places.source "
            "    WHERE sources.kind = 'file' GROUP BY places.sound HAVING count(DISTINCT places.source) > 1 "
            "ORDER BY 1");
        favourite_set = Statement(d, "UPDATE sounds SET favourite = ?2 WHERE id = ?1");
        tag_insert = Statement(d, "INSERT INTO tags(sound, tag) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
        tag_delete = Statement(d, "DELETE FROM tags WHERE sound = ?1 AND tag = ?2");
        sound_body = Statement(d,
            "SELECT body, (SELECT name FROM names WHERE sound = ?1 ORDER BY id LIMIT 1) FROM sounds WHERE id = ?1");
        data_version = Statement(d, "PRAGMA data_version");
        all_tags = Statement(d, "SELECT DISTINCT tag FROM tags ORDER BY tag COLLATE NOCASE, tag");
    }

    bool all_prepared() const {
        for (const Statement* s : {&begin, &read_begin, &commit, &rollback, &source_insert, &source_id, &sound_by_hash, &sound_insert,
                                   &likeness_insert, &name_insert, &place_insert, &sounds_batch, &names_batch, &tags_batch, &all_sounds,
                                   &count_sounds, &favourites, &sounds_of_category, &text_matching, &text_matching_kind,
                                   &pieces_matching_kind,
                                   &pieces_matching, &places_of, &duplicates, &favourite_set,
                                   &tag_insert, &tag_delete, &sound_body, &data_version, &all_tags})
            if (!s->prepared()) return false;
        return true;
    }

    bool stopped() const { return waiting.stop && waiting.stop->load(); }

    // SQLite's busy handler: waits in short steps until the lock is free, the wait is too
    // long, or the collection is stopped. `count` is 0 at each new wait.
    static int busy(void* context, int count) {
        State& s = *static_cast<State*>(context);
        const auto now = std::chrono::steady_clock::now();
        if (count == 0 && !s.wait_began) {
            s.wait_began = now;
            s.gave_up = false;
            if (s.waiting.told) s.waiting.told(Wait::Began);
        }
        const auto waited = now - (s.wait_began ? *s.wait_began : now);
        if (s.writing && s.waiting.give_way && s.waiting.give_way()) {
            s.gave_way = true;
            return 0;
        }
        if (s.stopped() || waited >= s.waiting.at_most) {
            s.gave_up = true;
            return 0;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kRetry, s.waiting.at_most - waited));
        return 1;
    }

    static int progress(void* context) { return static_cast<State*>(context)->stopped() ? 1 : 0; }

    // After a step that may have waited for another program: says how the wait ended.
    void wait_over() {
        // A write that gave way goes on waiting once asked again: the time it waited counts.
        if (!wait_began || gave_way) return;
        wait_began.reset();
        if (waiting.told) waiting.told(gave_up ? Wait::GaveUp : Wait::Released);
    }

    // Says at the end of a read how a wait it met ended, so the next wait is timed afresh.
    struct WaitOver {
        State& state;
        ~WaitOver() { state.wait_over(); }
    };

    // A read's statements in one read transaction: they see the file as it was when the
    // first of them ran, whatever another program commits meanwhile, and take no write lock.
    struct Reading {
        State& state;
        bool began = false;
        explicit Reading(State& s) : state(s) {
            if (sqlite3_get_autocommit(state.db.get())) began = run(state.read_begin) == SQLITE_OK;
        }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
        ~Reading() {
            // A failed statement may have ended the transaction already.
            if (began && !sqlite3_get_autocommit(state.db.get())) run(state.commit);
            state.wait_over();
        }
    };

    // The failure in words; a damaged file is remembered, so that nothing more is written.
    common::Error error(int code) {
        const Failure failure = db.failure(code);
        std::string text = describe(file, failure);
        if (damage.empty() && is_damage(failure)) damage = text;
        return common::Error{std::move(text)};
    }

    // PRAGMA quick_check, once per run: a damaged page anywhere is found before the first
    // write, not when some later statement happens to read it. True, or why not.
    common::Expected<bool> check() {
        if (!damage.empty()) return common::Error{damage};
        if (checked) return true;
        if (stopped()) return common::Error{"The collection was closed."};
        Statement statement(db.get(), "PRAGMA quick_check");
        const int code = statement.step();
        if (code != SQLITE_ROW) return error(statement.prepared() ? code : sqlite3_errcode(db.get()));
        checked = true;
        if (statement.text(0) != "ok") damage = describe(file, {SQLITE_CORRUPT, sqlite3_errstr(SQLITE_CORRUPT)});
        if (!damage.empty()) return common::Error{damage};
        return true;
    }

    // Runs `work` in one write transaction with the search brought up to date, all or
    // nothing; nothing at all once the file was found damaged.
    common::Expected<bool> write(const std::function<int()>& work) {
        gave_way = false;  // asked again, if it gave way before: its wait goes on, or ends here
        if (auto whole = check(); !whole) {
            wait_over();
            return whole;
        }
        writing = true;
        const int began = run(begin);
        writing = false;
        if (gave_way) return common::Error{describe(file, {SQLITE_BUSY, "gave way to a read"})};
        wait_over();
        if (began != SQLITE_OK) return error(began);
        int code = work();
        if (code == SQLITE_OK) code = refresh_search(db);
        if (code == SQLITE_OK) code = run(commit);
        if (code != SQLITE_OK) {
            common::Error failed = error(code);
            if (!sqlite3_get_autocommit(db.get())) run(rollback);
            return failed;
        }
        return true;
    }

    // Runs a statement that returns no rows; SQLITE_OK or its error code.
    static int run(Statement& statement) {
        const int code = statement.step();
        statement.reset();
        return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
    }

    // The first column of every row, appended.
    static int ids(Statement& statement, std::vector<int64_t>& into) {
        int code;
        while ((code = statement.step()) == SQLITE_ROW) into.push_back(statement.integer(0));
        statement.reset();
        return code == SQLITE_DONE ? SQLITE_OK : code;
    }

    int sound_of(std::span<const uint8_t> body, int64_t hash, uint8_t kind, int64_t& id) {
        id = 0;
        sound_by_hash.bind(1, hash).bind(2, int64_t{kind});
        int code;
        while ((code = sound_by_hash.step()) == SQLITE_ROW) {
            const auto stored = sound_by_hash.blob(1);
            if (std::equal(stored.begin(), stored.end(), body.begin(), body.end())) {
                id = sound_by_hash.integer(0);
                break;
            }
        }
        sound_by_hash.reset();
        return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
    }

    int add_all(const Source& source, std::span<const Seen> programs, Added& added) {
        // A file is searched by its own name, not its folders'.
        const std::string name =
            source.kind == Source::Kind::File ? std::filesystem::path(source.path).filename().string() : std::string();
        source_insert.bind(1, std::string_view(kind_text(source.kind))).bind(2, source.path).bind(3, name);
        if (int code = run(source_insert)) return code;
        source_id.bind(1, std::string_view(kind_text(source.kind))).bind(2, source.path);
        int code = source_id.step();
        const int64_t source_row = source_id.integer(0);
        source_id.reset();
        if (code != SQLITE_ROW) return code == SQLITE_DONE ? SQLITE_ERROR : code;
        const int64_t time = now();
        for (const Seen& seen : programs) {
            const auto data_body = body(seen.data);
            const int64_t hash = body_hash(data_body);
            int64_t sound = 0;
            if ((code = sound_of(data_body, hash, seen.kind, sound))) return code;
            if (sound == 0) {
                sound_insert.bind(1, hash).bind(2, data_body).bind(3, category(seen.kind, seen.data)).bind(4, time);
                sound_insert.bind(5, int64_t{seen.kind}).bind(6, sub_category(seen.kind, data_body));
                if ((code = run(sound_insert))) return code;
                sound = sqlite3_last_insert_rowid(db.get());
                likeness_insert.bind(1, sound).bind(2, int64_t{seen.kind}).bind(3, voice(seen.kind, data_body));
                if ((code = run(likeness_insert.bind(4, signature(data_body))))) return code;
                added.new_sounds++;
            }
            const std::string name = program_name(seen.data);
            name_insert.bind(1, sound).bind(2, name);
            if ((code = run(name_insert))) return code;
            place_insert.bind(1, sound).bind(2, source_row).bind(3, seen.slot).bind(4, name).bind(6, time);
            if (source.modified) place_insert.bind(5, *source.modified);
            if ((code = run(place_insert))) return code;
            (seen.kind == sysex::kProgramKind ? added.programs : added.combinations)++;
        }
        return SQLITE_OK;
    }

    // Adds or removes a tag and brings the search up to date, all or nothing; whether it changed.
    common::Expected<bool> change_tag(Statement& statement, int64_t sound, std::string_view tag) {
        bool changed = false;
        auto done = write([&] {
            statement.bind(1, sound).bind(2, tag);
            const int code = run(statement);
            changed = code == SQLITE_OK && sqlite3_changes(db.get()) > 0;
            return code;
        });
        if (!done) return common::Error{done.error()};
        return changed;
    }

    // Names, tags, category, star and number of places of each sound, in the order given;
    // ids that are not there are left out.
    int sounds(const std::vector<int64_t>& ids, std::vector<Sound>& into) {
        into.clear();
        if (ids.empty()) return SQLITE_OK;
        std::string list = "[";
        for (int64_t id : ids) list += std::to_string(id) + ",";
        list.back() = ']';
        std::unordered_map<int64_t, Sound> found;
        sounds_batch.bind(1, list);
        int code;
        while ((code = sounds_batch.step()) == SQLITE_ROW) {
            Sound& sound = found[sounds_batch.integer(0)];
            sound.id = sounds_batch.integer(0);
            sound.category = sounds_batch.integer(1);
            sound.favourite = sounds_batch.integer(2) != 0;
            sound.places = static_cast<size_t>(sounds_batch.integer(3));
            sound.kind = static_cast<uint8_t>(sounds_batch.integer(4));
            sound.seen = sounds_batch.text(5);
            sound.added = sounds_batch.integer(6);
            sound.sub_category = sounds_batch.integer(7);
        }
        sounds_batch.reset();
        if (code != SQLITE_DONE) return code;
        for (auto [statement, names] : {std::pair{&names_batch, true}, std::pair{&tags_batch, false}}) {
            statement->bind(1, list);
            while ((code = statement->step()) == SQLITE_ROW) {
                Sound& sound = found[statement->integer(0)];
                (names ? sound.names : sound.tags).push_back(statement->text(1));
            }
            statement->reset();
            if (code != SQLITE_DONE) return code;
        }
        for (int64_t id : ids)
            if (auto at = found.find(id); at != found.end() && at->second.id == id) into.push_back(std::move(at->second));
        return SQLITE_OK;
    }

    // Sounds with a name, tag or file name (those asked for) that holds the text, any case;
    // ascending, each once.
    // Of the kind given, or of every kind for kEveryKind.
    int matching(const std::string& text, bool names, bool tags, bool files, int64_t kind,
                 std::vector<int64_t>& into) {
        if (!names && !tags && !files) return SQLITE_OK;
        // Every kind is found in the index alone, without reading the sounds.
        const bool any = kind == kEveryKind;
        if (characters(text) >= kTrigram) {
            Statement& statement = any ? text_matching : text_matching_kind;
            statement.bind(1, in_columns(text, names, tags, files));
            if (!any) statement.bind(2, kind);
            return ids(statement, into);
        }
        Statement& statement = any ? pieces_matching : pieces_matching_kind;
        statement.bind(1, in_columns(piece_word(text), names, tags, files));
        if (!any) statement.bind(2, kind);
        return ids(statement, into);
    }

    // Every sound the text finds, ascending, each once; only those of the category (and of its
    // sub category) when it is given.
    int candidates(const Query& query, std::vector<int64_t>& into) {
        int code = SQLITE_OK;
        if (!query.text.empty() && (code = matching(query.text, query.in_names, query.in_tags, query.in_files, query.kind, into)))
            return code;
        if (!query.category) return SQLITE_OK;
        std::vector<int64_t> of_category;
        sounds_of_category.bind(1, *query.category).bind(2, int64_t{query.kind});
        if (query.sub_category) sounds_of_category.bind(3, *query.sub_category);
        if ((code = ids(sounds_of_category, of_category))) return code;
        if (query.text.empty()) {
            into = std::move(of_category);
        } else {
            into.erase(std::set_intersection(into.begin(), into.end(), of_category.begin(), of_category.end(), into.begin()),
                       into.end());
        }
        return SQLITE_OK;
    }

    // Every sound of the query's kind in the query's order, read again only when sounds were
    // added since (by this run or another program).
    int ranked(const Query& query, const std::vector<int64_t>*& into) {
        int code = data_version.step();
        const int64_t version = code == SQLITE_ROW ? data_version.integer(0) * 1'000'000'000 + additions : -1;
        data_version.reset();
        if (code != SQLITE_ROW) return code;
        into = &ranking.ids;
        if (ranking.version == version && ranking.order == query.order && ranking.descending == query.descending &&
            ranking.kind == query.kind)
            return SQLITE_OK;
        ranking = {query.order, query.descending, query.kind, -1, {}};
        Statement statement(db.get(), "SELECT id FROM sounds WHERE kind = ?1 ORDER BY " +
                                          order_by(query.order, query.descending));
        if (!statement.prepared()) return sqlite3_errcode(db.get());
        statement.bind(1, int64_t{query.kind});
        if ((code = ids(statement, ranking.ids))) return code;
        ranking.version = version;
        return SQLITE_OK;
    }

    // The first `limit` of the ranking that are among `found` (ascending; every sound when
    // `every`), favourites first when asked.
    int first_ranked(const std::vector<int64_t>& ranked, const std::vector<int64_t>& found, bool every,
                     const Query& query, std::vector<int64_t>& into) {
        into.clear();
        std::vector<int64_t> favourite;
        if (query.favourites_first) {
            favourites.bind(1, int64_t{query.kind});
            if (int code = State::ids(favourites, favourite)) return code;
        }
        const auto among = [](const std::vector<int64_t>& sorted, int64_t id) {
            return std::binary_search(sorted.begin(), sorted.end(), id);
        };
        // Favourites in a first pass, the others in a second; one pass without favourites first.
        for (int pass = query.favourites_first ? 0 : 1; pass < 2; ++pass)
            for (auto id = ranked.begin(); id != ranked.end() && into.size() < query.limit; ++id)
                if ((every || among(found, *id)) && (!query.favourites_first || among(favourite, *id) == (pass == 0)))
                    into.push_back(*id);
        return SQLITE_OK;
    }

    // The first `limit` of the ids (ascending), favourites first when asked.
    int first_rows(const std::vector<int64_t>& ids, const Query& query, std::vector<int64_t>& into) {
        into.clear();
        if (query.favourites_first) {
            std::vector<int64_t> favourite;
            favourites.bind(1, int64_t{query.kind});
            if (int code = State::ids(favourites, favourite)) return code;
            std::set_intersection(ids.begin(), ids.end(), favourite.begin(), favourite.end(), std::back_inserter(into));
            if (into.size() >= query.limit) {
                into.resize(query.limit);
                return SQLITE_OK;
            }
            auto next_favourite = favourite.begin();
            for (auto id = ids.begin(); id != ids.end() && into.size() < query.limit; ++id) {
                next_favourite = std::lower_bound(next_favourite, favourite.end(), *id);
                if (next_favourite == favourite.end() || *next_favourite != *id) into.push_back(*id);
            }
            return SQLITE_OK;
        }
        into.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), query.limit)));
        return SQLITE_OK;
    }
};

Collection::Collection(std::unique_ptr<State> state) : state_(std::move(state)) {}
Collection::Collection(Collection&&) noexcept = default;
Collection& Collection::operator=(Collection&&) noexcept = default;
Collection::~Collection() = default;

const std::filesystem::path& Collection::file() const { return state_->file; }
const std::string& Collection::damage() const { return state_->damage; }
bool Collection::gave_way() const { return state_->gave_way; }

void Collection::interrupt() const { sqlite3_interrupt(state_->db.get()); }

common::Expected<bool> Collection::check() {
    const State::WaitOver over{*state_};
    return state_->check();
}

common::Expected<Collection> Collection::open(const std::filesystem::path& file, Waiting waiting) {
    const auto switched_off = [](const std::string& why) {
        return common::Error{"The collection is switched off: " + why};
    };
    std::error_code folder_error;
    std::filesystem::create_directories(file.parent_path(), folder_error);
    if (folder_error)
        return switched_off("its folder " + file.parent_path().string() + " cannot be made (" + folder_error.message() + ").");
    // Told before SQLite is asked: a read-only open would leave files beside it that keep the
    // collection off once the file is writable again.
    if (const auto why = unwritable(file)) return switched_off(*why);

    auto state = std::make_unique<State>();
    state->file = file;
    state->waiting = std::move(waiting);
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(common::utf8_of(file).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    state->db = Connection(raw);
    if (opened != SQLITE_OK) return switched_off(describe(file, state->db.failure(opened)));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_handler(raw, &State::busy, state.get());
    if (state->waiting.stop) sqlite3_progress_handler(raw, kStepsBetweenStops, &State::progress, state.get());
    const std::string why = start(*state);
    state->wait_over();
    if (!why.empty()) return switched_off(why);
    return Collection(std::move(state));
}

std::string Collection::start(State& state) {
    const std::filesystem::path& file = state.file;
    sqlite3* raw = state.db.get();
    // The version is read before anything is written: a newer file is left untouched.
    const auto read_version = [&](int64_t& version) {
        Statement statement(raw, "PRAGMA user_version");
        const int code = statement.step();
        version = code == SQLITE_ROW ? statement.integer(0) : 0;
        return code == SQLITE_ROW ? SQLITE_OK : code;
    };
    int64_t version = 0;
    if (const int code = read_version(version)) return describe(file, state.db.failure(code));
    if (version > kSchemaVersion) return newer_schema(file, version);
    // Read, not set: switching the journal writes the file's header.
    std::string journal;
    {
        Statement statement(raw, "PRAGMA journal_mode");
        const int code = statement.step();
        if (code != SQLITE_ROW) return describe(file, state.db.failure(statement.prepared() ? code : sqlite3_errcode(raw)));
        journal = lower(statement.text(0));
    }

    // The search's index pages stay in memory between keystrokes: 32 MB of page cache.
    for (const char* setting : {"PRAGMA synchronous = NORMAL", "PRAGMA foreign_keys = ON", "PRAGMA cache_size = -32768"})
        if (const int code = state.db.exec(setting)) return describe(file, state.db.failure(code));
    if (const int code = add_likeness_functions(state.db)) return describe(file, state.db.failure(code));

    // A file of this version in WAL mode is only read here: another program writing it
    // (an import) does not stand in the way of a search.
    if (version != kSchemaVersion || journal != "wal") {
        // Anything else is written first; the whole file is checked before that, so that a
        // damaged one is left exactly as it was, its journal mode too.
        if (auto whole = state.check(); !whole) return whole.error();
        if (journal != "wal") {
            Statement statement(raw, "PRAGMA journal_mode = WAL");
            const int code = statement.step();
            if (code != SQLITE_ROW) return describe(file, state.db.failure(statement.prepared() ? code : sqlite3_errcode(raw)));
            if (lower(statement.text(0)) != "wal")
                return describe(file, {SQLITE_CANTOPEN, "its log cannot be kept in WAL mode"});
        }
        // Taking the write lock shows at once whether the file can be written.
        if (const int code = state.db.exec("BEGIN IMMEDIATE")) return describe(file, state.db.failure(code));
        int code = read_version(version);  // another program may have brought it up to date meanwhile
        if (code == SQLITE_OK && version > kSchemaVersion) {
            state.db.exec("ROLLBACK");
            return newer_schema(file, version);
        }
        if (code == SQLITE_OK) code = migrate(state.db, static_cast<int>(version));
        if (code == SQLITE_OK) code = refresh_search(state.db);
        if (code == SQLITE_OK) code = state.db.exec("COMMIT");
        if (code != SQLITE_OK) {
            const Failure failure = state.db.failure(code);
            state.db.exec("ROLLBACK");
            return describe(file, failure);
        }
    }

    state.prepare();
    if (!state.all_prepared()) return describe(file, state.db.failure(sqlite3_errcode(raw)));
    return {};
}

common::Expected<Added> Collection::add(const Source& source, std::span<const Seen> programs) {
    for (const Seen& seen : programs) {
        // Programs and Combinations only, each whole.
        const sysex::ObjectKind* kind = sysex::object_kind(seen.kind);
        if (!kind || (seen.kind != sysex::kProgramKind && seen.kind != sysex::kCombinationObject.kind))
            return common::Error{"Objects of kind " + std::to_string(seen.kind) + " are not kept as sounds."};
        if (seen.data.size() != kind->size)
            return common::Error{"A " + std::string(kind->name) + " of " + std::to_string(seen.data.size()) +
                                 " bytes cannot be added (" + std::to_string(kind->size) + " expected)."};
    }
    State& s = *state_;
    Added added;
    auto done = s.write([&] { return s.add_all(source, programs, added); });
    s.additions++;
    if (!done) return common::Error{done.error()};
    return added;
}

common::Expected<Page> Collection::page(const Query& query) {
    State& s = *state_;
    const State::Reading reading{s};
    Page page;
    std::vector<int64_t> shown;
    if (query.order != Order::Added || query.descending) {
        const std::vector<int64_t>* ranked = nullptr;
        if (int code = s.ranked(query, ranked)) return s.error(code);
        const bool every = query.text.empty() && !query.category;
        std::vector<int64_t> found;
        if (!every)
            if (int code = s.candidates(query, found)) return s.error(code);
        page.total = every ? ranked->size() : found.size();
        if (int code = s.first_ranked(*ranked, found, every, query, shown)) return s.error(code);
    } else if (query.text.empty() && !query.category) {
        // Every sound: counted, and only the first ones read (after the favourites that may lead).
        s.count_sounds.bind(1, int64_t{query.kind});
        if (int code = State::ids(s.count_sounds, shown)) return s.error(code);
        page.total = shown.empty() ? 0 : static_cast<size_t>(shown.front());
        std::vector<int64_t> leading;
        if (query.favourites_first)
            if (s.favourites.bind(1, int64_t{query.kind}); int code = State::ids(s.favourites, leading))
                return s.error(code);
        std::vector<int64_t> first;
        s.all_sounds.bind(1, static_cast<int64_t>(query.limit + leading.size())).bind(2, int64_t{query.kind});
        if (int code = State::ids(s.all_sounds, first)) return s.error(code);
        std::vector<int64_t> either;
        std::set_union(first.begin(), first.end(), leading.begin(), leading.end(), std::back_inserter(either));
        if (int code = s.first_rows(either, query, shown)) return s.error(code);
    } else {
        std::vector<int64_t> found;
        if (int code = s.candidates(query, found)) return s.error(code);
        page.total = found.size();
        if (int code = s.first_rows(found, query, shown)) return s.error(code);
    }
    if (int code = s.sounds(shown, page.sounds)) return s.error(code);
    return page;
}

common::Expected<std::vector<Sound>> Collection::search(const Query& query) {
    auto found = page(query);
    if (!found) return common::Error{found.error()};
    return std::move(found->sounds);
}

common::Expected<Page> Collection::duplicates_page(size_t limit) {
    State& s = *state_;
    const State::Reading reading{s};
    std::vector<int64_t> ids;
    if (int code = State::ids(s.duplicates, ids)) return s.error(code);
    Page page;
    page.total = ids.size();
    if (ids.size() > limit) ids.resize(limit);
    if (int code = s.sounds(ids, page.sounds)) return s.error(code);
    return page;
}

common::Expected<std::vector<Sound>> Collection::duplicates(size_t limit) {
    auto found = duplicates_page(limit);
    if (!found) return common::Error{found.error()};
    return std::move(found->sounds);
}

common::Expected<std::vector<Place>> Collection::places(int64_t sound) {
    State& s = *state_;
    const State::Reading reading{s};
    std::vector<Place> places;
    s.places_of.bind(1, sound);
    int code;
    while ((code = s.places_of.step()) == SQLITE_ROW) {
        Place place{s.places_of.text(0), s.places_of.text(1), s.places_of.text(2),
                    s.places_of.text(3) == "M50" ? Source::Kind::M50 : Source::Kind::File, std::nullopt,
                    s.places_of.integer(5)};
        if (!s.places_of.is_null(4)) place.modified = s.places_of.integer(4);
        places.push_back(std::move(place));
    }
    s.places_of.reset();
    if (code != SQLITE_DONE) return s.error(code);
    return places;
}

common::Expected<std::vector<Found>> Collection::find(std::string_view text) {
    State& s = *state_;
    const State::Reading reading{s};
    std::vector<int64_t> ids;
    if (text.empty()) {
        s.all_sounds.bind(1, int64_t{-1}).bind(2, kEveryKind);  // every sound: no limit
        if (int code = State::ids(s.all_sounds, ids)) return s.error(code);
    } else if (int code = s.matching(std::string(text), true, false, false, kEveryKind, ids)) {
        return s.error(code);
    }
    std::vector<Found> found;
    for (int64_t id : ids) {
        auto places = this->places(id);
        if (!places) return common::Error{places.error()};
        for (Place& place : *places) found.push_back({id, std::move(place)});
    }
    return found;
}

common::Expected<bool> Collection::set_favourite(int64_t sound, bool favourite) {
    State& s = *state_;
    bool changed = false;
    auto done = s.write([&] {
        s.favourite_set.bind(1, sound).bind(2, int64_t{favourite});
        const int code = State::run(s.favourite_set);
        changed = code == SQLITE_OK && sqlite3_changes(s.db.get()) > 0;
        return code;
    });
    if (!done) return common::Error{done.error()};
    return changed;
}

common::Expected<bool> Collection::add_tag(int64_t sound, std::string_view tag) {
    const auto first = tag.find_first_not_of(" \t");
    if (first == std::string_view::npos) return common::Error{"A tag needs at least one letter."};
    tag = tag.substr(first, tag.find_last_not_of(" \t") - first + 1);
    if (std::any_of(tag.begin(), tag.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return common::Error{"A tag is one line of text."};
    return state_->change_tag(state_->tag_insert, sound, tag);
}

common::Expected<bool> Collection::remove_tag(int64_t sound, std::string_view tag) {
    return state_->change_tag(state_->tag_delete, sound, tag);
}

common::Expected<std::vector<std::string>> Collection::tags() {
    State& s = *state_;
    const State::Reading reading{s};
    std::vector<std::string> tags;
    int code;
    while ((code = s.all_tags.step()) == SQLITE_ROW) tags.push_back(s.all_tags.text(0));
    s.all_tags.reset();
    if (code != SQLITE_DONE) return s.error(code);
    return tags;
}

common::Expected<SimilarList> Collection::similar(int64_t sound, size_t limit) {
    State& s = *state_;
    const State::Reading reading{s};
    Nearest nearest_sounds;
    const int code = nearest(s.db, sound, limit, nearest_sounds);
    if (code == SQLITE_NOTFOUND) return common::Error{"The collection has no such sound."};
    if (code != SQLITE_OK) return s.error(code);
    std::vector<int64_t> ids;
    for (const Near& near : nearest_sounds.sounds) ids.push_back(near.sound);
    std::vector<Sound> sounds;
    if (int read = s.sounds(ids, sounds)) return s.error(read);
    SimilarList list{{}, nearest_sounds.exact};
    for (size_t i = 0; i < sounds.size() && i < nearest_sounds.sounds.size(); i++)
        list.sounds.push_back({std::move(sounds[i]), nearest_sounds.sounds[i].distance, nearest_sounds.sounds[i].same_voice});
    return list;
}

common::Expected<std::vector<uint8_t>> Collection::program(int64_t sound) {
    State& s = *state_;
    const State::Reading reading{s};
    s.sound_body.bind(1, sound);
    const int code = s.sound_body.step();
    std::vector<uint8_t> data;
    if (code == SQLITE_ROW) {
        const std::string name = s.sound_body.text(1);
        data.assign(sysex::kNameLength, ' ');
        std::copy_n(name.begin(), std::min(name.size(), sysex::kNameLength), data.begin());
        const auto stored = s.sound_body.blob(0);
        data.insert(data.end(), stored.begin(), stored.end());
    }
    s.sound_body.reset();
    if (code == SQLITE_DONE) return common::Error{"The collection has no such sound."};
    if (code != SQLITE_ROW) return s.error(code);
    return data;
}

}  // namespace collection
