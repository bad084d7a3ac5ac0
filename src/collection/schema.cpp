#include "collection/schema.hpp"

#include <iterator>

namespace collection {

namespace {

// Version 1: sounds by their data without the name, every name and place they were seen
// under, favourites and tags.
constexpr char kVersion1[] = R"(
CREATE TABLE sounds(
    id INTEGER PRIMARY KEY,
    hash INTEGER NOT NULL,
    body BLOB NOT NULL,
    category INTEGER NOT NULL,
    favourite INTEGER NOT NULL DEFAULT 0,
    added INTEGER NOT NULL);
CREATE INDEX sounds_by_hash ON sounds(hash);
CREATE INDEX sounds_favourite ON sounds(id) WHERE favourite <> 0;
CREATE INDEX sounds_by_category ON sounds(category);
CREATE TABLE names(
    id INTEGER PRIMARY KEY,
    sound INTEGER NOT NULL REFERENCES sounds(id),
    name TEXT NOT NULL,
    UNIQUE(sound, name));
CREATE TABLE sources(
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL CHECK(kind IN ('file', 'M50')),
    path TEXT NOT NULL,
    UNIQUE(kind, path));
CREATE TABLE places(
    id INTEGER PRIMARY KEY,
    sound INTEGER NOT NULL REFERENCES sounds(id),
    source INTEGER NOT NULL REFERENCES sources(id),
    slot TEXT NOT NULL,
    name TEXT NOT NULL,
    modified INTEGER,
    added INTEGER NOT NULL,
    UNIQUE(source, slot, sound, name));
CREATE INDEX places_by_sound ON places(sound);
CREATE TABLE tags(
    sound INTEGER NOT NULL REFERENCES sounds(id),
    tag TEXT NOT NULL,
    PRIMARY KEY(sound, tag)) WITHOUT ROWID;
CREATE INDEX tags_by_tag ON tags(tag);
PRAGMA user_version = 1;
)";

// Version 2: a trigram index of the names, so a search as typed finds any part of any
// name without reading every name.
constexpr char kVersion2[] = R"(
CREATE VIRTUAL TABLE names_search USING fts5(name, content='names', content_rowid='id', tokenize='trigram');
INSERT INTO names_search(names_search) VALUES('rebuild');
CREATE TRIGGER names_search_insert AFTER INSERT ON names BEGIN
    INSERT INTO names_search(rowid, name) VALUES (new.id, new.name);
END;
CREATE TRIGGER names_search_delete AFTER DELETE ON names BEGIN
    INSERT INTO names_search(names_search, rowid, name) VALUES ('delete', old.id, old.name);
END;
PRAGMA user_version = 2;
)";

// Version 3: one row per sound for every search as typed, whatever its length, so that a
// match gives each sound once and in order and is counted without reading names, tags and
// places. search_text holds each sound's names, tags and file names for the trigram index;
// search_pieces the same texts cut into every one- and two-character piece (the trigram
// index cannot look for fewer than three), each piece written in hex as one word. Triggers
// only mark the sounds whose texts changed; refresh_search rewrites their rows in one go.
constexpr char kVersion3[] = R"(
DROP TRIGGER names_search_insert;
DROP TRIGGER names_search_delete;
DROP TABLE names_search;
ALTER TABLE sources ADD COLUMN name TEXT NOT NULL DEFAULT '';
UPDATE sources SET name = replace(path, rtrim(path, replace(path, '/', '')), '') WHERE kind = 'file';
CREATE TABLE search_positions(n INTEGER PRIMARY KEY);
WITH RECURSIVE counting(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM counting WHERE n < 4096)
INSERT INTO search_positions(n) SELECT n FROM counting;
CREATE VIRTUAL TABLE search_text USING fts5(names, tags, files, tokenize='trigram');
CREATE VIRTUAL TABLE search_pieces USING fts5(names, tags, files, tokenize='unicode61', detail='column');
CREATE VIEW search_sources(sound, kind, text) AS
    SELECT sound, 'names', name FROM names
    UNION ALL SELECT sound, 'tags', tag FROM tags
    UNION ALL SELECT DISTINCT places.sound, 'files', sources.name FROM places JOIN sources ON sources.id = places.source
        WHERE sources.kind = 'file';
CREATE TABLE search_stale(sound INTEGER PRIMARY KEY);
CREATE TRIGGER search_name_added AFTER INSERT ON names BEGIN
    INSERT OR IGNORE INTO search_stale(sound) VALUES (new.sound);
END;
CREATE TRIGGER search_name_removed AFTER DELETE ON names BEGIN
    INSERT OR IGNORE INTO search_stale(sound) VALUES (old.sound);
END;
CREATE TRIGGER search_tag_added AFTER INSERT ON tags BEGIN
    INSERT OR IGNORE INTO search_stale(sound) VALUES (new.sound);
END;
CREATE TRIGGER search_tag_removed AFTER DELETE ON tags BEGIN
    INSERT OR IGNORE INTO search_stale(sound) VALUES (old.sound);
END;
CREATE TRIGGER search_file_added AFTER INSERT ON places
WHEN NOT EXISTS (SELECT 1 FROM places WHERE sound = new.sound AND source = new.source AND id <> new.id) BEGIN
    INSERT OR IGNORE INTO search_stale(sound) VALUES (new.sound);
END;
INSERT INTO search_stale(sound) SELECT id FROM sounds;
PRAGMA user_version = 3;
)";

// The rows of the marked sounds written anew: all deleted first, then inserted in the order
// of the sounds, which is how the full-text index takes many rows fastest.
constexpr char kRefreshSearch[] = R"(
DELETE FROM search_text WHERE rowid IN (SELECT sound FROM search_stale);
DELETE FROM search_pieces WHERE rowid IN (SELECT sound FROM search_stale);
INSERT INTO search_text(rowid, names, tags, files)
    SELECT stale.sound,
        (SELECT group_concat(text, char(10)) FROM search_sources WHERE sound = stale.sound AND kind = 'names'),
        (SELECT group_concat(text, char(10)) FROM search_sources WHERE sound = stale.sound AND kind = 'tags'),
        (SELECT group_concat(text, char(10)) FROM search_sources WHERE sound = stale.sound AND kind = 'files')
    FROM search_stale AS stale ORDER BY stale.sound;
INSERT INTO search_pieces(rowid, names, tags, files)
    SELECT stale.sound,
        (SELECT group_concat(hex(lower(substr(text, n, 1))) || ' ' || hex(lower(substr(text, n, 2))), ' ')
            FROM search_sources, search_positions WHERE sound = stale.sound AND kind = 'names' AND n <= length(text)),
        (SELECT group_concat(hex(lower(substr(text, n, 1))) || ' ' || hex(lower(substr(text, n, 2))), ' ')
            FROM search_sources, search_positions WHERE sound = stale.sound AND kind = 'tags' AND n <= length(text)),
        (SELECT group_concat(hex(lower(substr(text, n, 1))) || ' ' || hex(lower(substr(text, n, 2))), ' ')
            FROM search_sources, search_positions WHERE sound = stale.sound AND kind = 'files' AND n <= length(text))
    FROM search_stale AS stale ORDER BY stale.sound;
DELETE FROM search_stale;
)";

// Version 4: the kind of object each sound is, as the M50 numbers kinds (Program 0,
// Combination 1); the sounds kept before are Programs.
constexpr char kVersion4[] = R"(
ALTER TABLE sounds ADD COLUMN kind INTEGER NOT NULL DEFAULT 0;
CREATE INDEX sounds_by_kind ON sounds(kind);
PRAGMA user_version = 4;
)";

// Version 5: what the list is sorted by, kept on each sound so that every order is an index
// walk: its first name, where it was last seen ("Pads.syx A012", "M50 A012") and how many
// places it has. Triggers keep them as names and places are added.
constexpr char kVersion5[] = R"(
ALTER TABLE sounds ADD COLUMN name TEXT NOT NULL DEFAULT '' COLLATE NOCASE;
ALTER TABLE sounds ADD COLUMN seen TEXT NOT NULL DEFAULT '' COLLATE NOCASE;
ALTER TABLE sounds ADD COLUMN place_count INTEGER NOT NULL DEFAULT 0;
UPDATE sounds SET
    name = coalesce((SELECT name FROM names WHERE sound = sounds.id ORDER BY id LIMIT 1), ''),
    seen = coalesce((SELECT CASE sources.kind WHEN 'M50' THEN 'M50' ELSE sources.name END || ' ' || places.slot
                     FROM places JOIN sources ON sources.id = places.source
                     WHERE places.sound = sounds.id ORDER BY places.id DESC LIMIT 1), ''),
    place_count = (SELECT count(*) FROM places WHERE sound = sounds.id);
CREATE TRIGGER order_first_name AFTER INSERT ON names
WHEN NOT EXISTS (SELECT 1 FROM names WHERE sound = new.sound AND id <> new.id) BEGIN
    UPDATE sounds SET name = new.name WHERE id = new.sound;
END;
CREATE TRIGGER order_place_added AFTER INSERT ON places BEGIN
    UPDATE sounds SET place_count = place_count + 1,
        seen = (SELECT CASE kind WHEN 'M50' THEN 'M50' ELSE name END FROM sources WHERE id = new.source) || ' ' || new.slot
    WHERE id = new.sound;
END;
CREATE INDEX sounds_by_name ON sounds(kind, name);
CREATE INDEX sounds_by_seen ON sounds(kind, seen);
CREATE INDEX sounds_by_place_count ON sounds(kind, place_count);
CREATE INDEX sounds_by_kind_category ON sounds(kind, category, name);
CREATE INDEX sounds_by_added ON sounds(kind, added);
PRAGMA user_version = 5;
)";

// Version 6: what the nearest sounds are found by, one row per sound (collection/similarity.hpp):
// its voice and its signature, apart from its data so that all of them are read in one short
// pass. The sounds kept before get theirs from the functions nearest.cpp adds to the connection.
constexpr char kVersion6[] = R"(
CREATE TABLE likeness(
    sound INTEGER PRIMARY KEY REFERENCES sounds(id),
    kind INTEGER NOT NULL,
    voice INTEGER NOT NULL,
    signature BLOB NOT NULL);
INSERT INTO likeness(sound, kind, voice, signature)
    SELECT id, kind, sound_voice(kind, body), sound_signature(body) FROM sounds ORDER BY id;
PRAGMA user_version = 6;
)";

// Version 7: each sound's Sub Category, kept beside its category so that the list is filtered
// and sorted by it along an index. The sounds kept before get theirs from sound_sub_category.
constexpr char kVersion7[] = R"(
ALTER TABLE sounds ADD COLUMN sub_category INTEGER NOT NULL DEFAULT 0;
UPDATE sounds SET sub_category = sound_sub_category(kind, body);
CREATE INDEX sounds_by_kind_sub_category ON sounds(kind, category, sub_category, name);
PRAGMA user_version = 7;
)";

constexpr const char* kSteps[] = {kVersion1, kVersion2, kVersion3, kVersion4, kVersion5, kVersion6, kVersion7};
static_assert(std::size(kSteps) == kSchemaVersion);

}  // namespace

int migrate(Connection& db, int from) {
    for (int version = from; version < kSchemaVersion; ++version) {
        // Each step ends by setting user_version to the version it brings the file to.
        if (const int code = db.exec(kSteps[version]); code != SQLITE_OK) return code;
    }
    return SQLITE_OK;
}

int refresh_search(Connection& db) { return db.exec(kRefreshSearch); }

}  // namespace collection
